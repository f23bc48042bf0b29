/*
 * Converts the coefficient groups to and from CSV text, and reads a names file of one name per
 * line. CoeffsToCsv writes one row per group, sensor and held material. ApplyCoeffsCsv splits the
 * text with ParseRecords, checks the header and then each row. It edits a copy and copies it back
 * only when no row had a problem. NamesFromText works the same way for names. CsvProblemText and
 * CsvProblemLines turn the collected TCsvProblem values into capped, translated lines.
 */
#include "calib/CoeffsCsv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <tuple>

#include "archive/FactoryCoeffs.h"
#include "archive/MaterialNames.h"
#include "archive/CsvField.h"
#include "base/Cp1251.h"
#include "base/Utf.h"
#include "calib/CalibChecks.h"
#include "calib/CalibCompare.h"
#include "i18n/Messages.h"

namespace tarn2 {
namespace {

// One byte of each entry is kept back from the name, so a 25-byte entry holds a name of at most 24
// bytes.
constexpr size_t kNameBytes = TMatNames::kEntrySize - 1;

int Held(const TCoeffGroup& g) { return std::clamp<int32_t>(g.count, 0, TCoeffGroup::kMaterials); }

struct TRecord {
  int line = 0;  // where it starts, from 1
  std::vector<std::string> fields;
};

// RFC 4180 records; a quoted field may hold line breaks. Blank lines are skipped.
std::vector<TRecord> ParseRecords(std::string_view csv) {
  std::vector<TRecord> records;
  TRecord rec;
  std::string field;
  // any records that a quote or comma was seen, so a line holding only "" or a lone comma is still
  // a record even though its field is empty.
  bool quoted = false, any = false;
  int line = 1;
  rec.line = 1;
  const auto endRecord = [&] {
    // For example, ",\n" gives a record of two empty fields, while a blank line "\n" gives no
    // record.
    if (any || !field.empty() || !rec.fields.empty()) {
      rec.fields.push_back(field);
      records.push_back(std::move(rec));
    }
    rec = TRecord{};
    // line has already been advanced past the break, so the next record starts on the following
    // line.
    rec.line = line;
    field.clear();
    any = false;
  };
  for (size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (quoted) {
      // Inside quotes, a doubled quote stands for one quote character. A single quote closes the
      // quoted part, and any characters after it join the same field, so "a"b gives ab.
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // Line breaks inside quotes stay in the field but still advance the counter, so the
        // records after them report their real line.
        if (c == '\n') ++line;
        field += c;
      }
    } else if (c == '"') {
      // A quote outside quotes opens a quoted part even in the middle of a field.
      quoted = any = true;
    } else if (c == ',') {
      rec.fields.push_back(field);
      field.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one break, and a lone CR also ends a record.
      if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') ++i;
      ++line;
      endRecord();
    } else {
      field += c;
    }
  }
  // The last record needs no final line break.
  endRecord();
  return records;
}

bool ParseIndex(const std::string& s, int hi, int& v) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole string must be a decimal integer in 0..hi-1, with no sign or spaces. With hi 0, for
  // a group holding no materials, every material index is refused.
  return ec == std::errc() && end == s.data() + s.size() && v >= 0 && v < hi;
}

bool ParseFloat(std::string s, float& v) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  s.erase(0, s.find_first_not_of(' '));
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The empty check refuses a field that is empty or holds only spaces.
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

std::u16string Num(long long v) { return FromAscii(std::to_string(v)); }

}  // namespace

std::string CoeffsToCsv(const TMatCoeffs& coeffs, const TMatNames& names, TLang lang) {
  std::string out(kCoeffsCsvHeader);
  out += '\n';
  for (int g = 0; g < kCoeffGroups; ++g) {
    const TCoeffGroup& group = coeffs[size_t(g)];
    // Rows run group by group, then sensor by sensor, then material by material.
    for (int s = 0; s < TCoeffGroup::kSensors; ++s)
      for (int m = 0; m < Held(group); ++m) {
        const std::u16string name =
            g == mgNew ? FromCp1251Field(names.Entry(m), TMatNames::kEntrySize) : CoeffMaterialName(g, m, lang);
        out += std::to_string(g) + ',' + std::to_string(s) + ',' + std::to_string(m) + ',';
        AppendCsvField(out, ToUtf8(name));
        // Each coefficient is written with ExactFloat, so reading it back with from_chars gives
        // the identical float.
        for (int j = 0; j < 4; ++j) out += ',' + ExactFloat(group.At(m, s, j));
        out += '\n';
      }
  }
  return out;
}

std::u16string CsvProblemText(const TCsvProblem& p, TLang lang) {
  std::u16string why;
  switch (p.Fault) {
    case TCsvFault::Header: why = msg::CsvHeader[lang] + FromUtf8(kCoeffsCsvHeader); break;
    case TCsvFault::FieldCount: why = msg::CsvFields[lang] + p.Detail; break;
    case TCsvFault::NoSuchIndex: why = msg::CsvIndex[lang]; break;
    case TCsvFault::Twice: why = msg::CsvTwice[lang] + p.Detail; break;
    case TCsvFault::NotANumber: why = msg::CsvNumber[lang] + p.Detail; break;
    case TCsvFault::NotFinite: why = msg::NotFinite[lang] + p.Detail; break;
    case TCsvFault::ReadOnly: why = msg::CsvReadOnly[lang]; break;
    case TCsvFault::NotUtf8: why = msg::NotUtf8[lang]; break;
    // The message is rebuilt from the stored name, in the user's language.
    case TCsvFault::NotStorable: why = NameStoreProblem(p.Detail, lang).value_or(std::u16string()); break;
    // NameCount concerns the whole file, so it returns without the line prefix.
    case TCsvFault::NameCount: return msg::NamesCount[lang] + p.Detail + u".";
  }
  return msg::CsvLine[lang] + Num(p.Line) + why;
}

std::vector<std::u16string> CsvProblemLines(const std::vector<TCsvProblem>& problems, TLang lang) {
  std::vector<std::u16string> lines;
  for (const TCsvProblem& p : problems) {
    // Past the ones shown only the count matters.
    lines.push_back(lines.size() < kShownProblems ? CsvProblemText(p, lang) : std::u16string());
  }
  CapProblems(lines, lang);
  return lines;
}

std::vector<TCsvProblem> ApplyCoeffsCsv(std::string_view csv, TMatCoeffs& coeffs) {
  // A UTF-8 byte order mark is dropped; otherwise it would begin the first header field.
  if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);
  std::vector<TCsvProblem> problems;
  const std::vector<TRecord> records = ParseRecords(csv);
  const auto problem = [&](int line, TCsvFault fault, std::u16string detail = {}) {
    problems.push_back({line, fault, std::move(detail)});
  };
  std::string header;
  if (!records.empty())
    for (const std::string& f : records[0].fields) header += (header.empty() ? "" : ",") + f;
  if (header != kCoeffsCsvHeader) {
    problem(records.empty() ? 1 : records[0].line, TCsvFault::Header);
    return problems;
  }
  // Edits go into result, while coeffs keeps the held values that the edits are compared against
  // and the counts that bound the material indices.
  TMatCoeffs result = coeffs;
  std::map<std::tuple<int, int, int>, int> seen;  // row -> line
  for (size_t i = 1; i < records.size(); ++i) {
    const TRecord& r = records[i];
    if (r.fields.size() != 8) {
      problem(r.line, TCsvFault::FieldCount, Num(long(r.fields.size())));
      continue;
    }
    int g = 0, s = 0, m = 0;
    // Because of short-circuiting, g is known to be valid before it indexes coeffs. The material
    // bound is the held count, so a row past the count is NoSuchIndex.
    if (!ParseIndex(r.fields[0], kCoeffGroups, g) || !ParseIndex(r.fields[1], TCoeffGroup::kSensors, s) ||
        !ParseIndex(r.fields[2], Held(coeffs[size_t(g)]), m)) {
      problem(r.line, TCsvFault::NoSuchIndex);
      continue;
    }
    // The key (group, sensor, material) maps to the first line that gave it, and a repeat reports
    // that line.
    if (const auto [it, fresh] = seen.emplace(std::make_tuple(g, s, m), r.line); !fresh) {
      problem(r.line, TCsvFault::Twice, Num(it->second));
      continue;
    }
    TCoeffGroup& group = result[size_t(g)];
    bool readOnlyChanged = false, numbers = true;
    // The first bad field stops the row, and the fields after it are not checked.
    for (int j = 0; j < 4 && numbers; ++j) {
      float v = 0;
      if (!ParseFloat(r.fields[size_t(4 + j)], v)) {
        problem(r.line, TCsvFault::NotANumber, FromUtf8(r.fields[size_t(4 + j)]));
        numbers = false;
        break;
      }
      if (!std::isfinite(v)) {
        problem(r.line, TCsvFault::NotFinite, FromUtf8(r.fields[size_t(4 + j)]));
        numbers = false;
        break;
      }
      const float held = coeffs[size_t(g)].At(m, s, j);
      // The same value keeps the bytes held (0 for -0, say).
      const bool same = v == held || ExactFloat(v) == ExactFloat(held);
      if (same) continue;
      // For a read-only pair, no value is taken, and the row is reported once however many of its
      // values differ.
      if (CoeffsEditable(g, s))
        group.At(m, s, j) = v;
      else
        readOnlyChanged = true;
    }
    // ReadOnly is reported only when all four fields were numbers.
    if (numbers && readOnlyChanged) problem(r.line, TCsvFault::ReadOnly);
  }
  // Either every row is taken or none is.
  if (problems.empty()) coeffs = result;
  return problems;
}

std::vector<TCsvProblem> NamesFromText(std::string_view text, std::vector<std::u16string>& names) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::u16string> lines;
  std::vector<TCsvProblem> problems;
  size_t at = 0;
  // The text splits on LF with a trailing CR removed. A final break adds no line: "a\nb\n" gives
  // two lines, and "a\n\n" gives two lines, the second one empty.
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(FromUtf8(line));
    const int number = int(lines.size());
    // Valid UTF-8 alone comes back byte for byte.
    if (ToUtf8(lines.back()) != line)
      problems.push_back({number, TCsvFault::NotUtf8, {}});
    else if (NameStoreProblem(lines.back(), enUS))
      problems.push_back({number, TCsvFault::NotStorable, lines.back()});
    at = end + 1;
  }
  if (lines.size() != size_t(TMatNames::kEntries))
    problems.insert(problems.begin(), {0, TCsvFault::NameCount, Num(long(lines.size()))});
  if (problems.empty()) names = std::move(lines);
  return problems;
}

std::vector<std::u16string> LongNameWarnings(const std::vector<std::u16string>& names, TLang lang) {
  std::vector<std::u16string> warnings;
  for (size_t r = 0; r < names.size(); ++r) {
    const std::string bytes = ToCp1251(names[r]);
    // Windows-1251 uses one byte per character, so the warning shows the first kNameBytes
    // characters that the entry will keep.
    if (bytes.size() > kNameBytes)
      warnings.push_back(msg::NameWord[lang] + Num(long(r + 1)) + msg::NameCut[lang] +
                         FromCp1251(bytes.substr(0, kNameBytes)));
  }
  return warnings;
}

}  // namespace tarn2
