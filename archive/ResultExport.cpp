/*
 * Turns archive results into CSV or TSV text in one growing string: a header line, then one line
 * per result. TResultWriter encodes each repeated text once and reuses it: the kind and sensor
 * names when it is built, each material the first time it appears, and the date part whenever the
 * day changes. ExportRows sets up the output and walks the chosen store indices. ExportResults,
 * ExportCsv and ExportTsv differ only in which results they pass, the separator style and whether
 * a goal column is added.
 */
#include "archive/ResultExport.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "archive/CommentText.h"
#include "archive/CsvField.h"
#include "archive/ResultTable.h"
#include "base/Cp1251.h"
#include "base/MCU_utils.h"
#include "base/Utf.h"
#include "i18n/Messages.h"

namespace tarn2 {
namespace {

constexpr const char* kHeader[] = {"datetime", "number", "kind", "material", "value", "sensor", "count", "comment"};
constexpr uint32_t kSecsPerDay = 86400;

// A material field's bytes up to its NUL, the rest zeroed: equal names give
// equal keys whatever follows the NUL.
using TNameKey = std::array<uint8_t, TBaseResult::kNameSize>;

// Hashes every byte of the key, including the zeroed tail, so equal keys always hash alike.
struct TNameKeyHash {
  size_t operator()(const TNameKey& k) const {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : k) h = (h ^ b) * 1099511628211ull;
    return size_t(h);
  }
};

// Writes the lines; the texts that repeat (kind, sensor, material, the date
// of a day) are encoded once. Millions of results pass through here.
class TResultWriter {
 public:
  // The two kind names and four sensor names are quoted or escaped here once, so Row only appends
  // finished bytes.
  TResultWriter(std::string& out, bool csv, TCsvStyle style, TLang lang, const TDryingGoals* goals = nullptr)
      : out_(out), csv_(csv), style_(style), lang_(lang), goals_(goals) {
    for (int k = 0; k < 2; ++k) kinds_[k] = Encoded(ToUtf8(msg::KindNames[k][lang_]));
    for (int s = 0; s < 4; ++s) sensors_[s] = Encoded(ToUtf8(SensorName(s, lang_)));
  }

  void Header() {
    for (size_t i = 0; i < std::size(kHeader); ++i) {
      if (i) out_ += Sep();
      out_ += kHeader[i];
    }
    if (goals_) {
      out_ += Sep();
      out_ += "goal";
    }
    out_ += Eol();
  }

  void Row(const TArchResult& a) {
    const TBaseResult& r = a.data;
    const char sep = Sep();
    DateTime(r.datetime);
    out_ += sep;
    Decimal(r.Num);
    out_ += sep;
    out_ += kinds_[r.Grad()];
    out_ += sep;
    // Graduation results leave the material field empty and never get a goal verdict.
    const TMaterial* material = r.Grad() ? nullptr : &Material(r);
    if (material) out_ += material->text;
    out_ += sep;
    Value(r);
    out_ += sep;
    out_ += sensors_[r.Sensor()];
    out_ += sep;
    Decimal(unsigned(r.Count()));
    out_ += sep;
    // An empty comment leaves the field empty; line breaks inside it are CR LF in CSV and LF in
    // TSV.
    if (!a.Comment.empty())
      Field(ToUtf8(style_.CommentLines ? JoinedCommentLines(a.Comment, csv_ ? u"\r\n" : u"\n") : a.Comment));
    // Once goals are given, every row gets the goal column, even when it is empty, so the columns
    // stay aligned.
    if (goals_) {
      out_ += sep;
      if (material && material->goal) out_ += VerdictWord(JudgeOn(*material->goal, r.ShownValue()));
    }
    out_ += Eol();
  }

 private:
  char Sep() const { return csv_ ? style_.Separator : '\t'; }
  const char* Eol() const { return csv_ ? "\r\n" : "\n"; }

  void Field(std::string_view f) {
    std::string guarded;
    // Text that NeedsFormulaGuard flags gets a leading apostrophe before it is quoted or escaped.
    if (NeedsFormulaGuard(f)) {
      guarded.reserve(f.size() + 1);
      guarded.append(1, '\'').append(f);
      f = guarded;
    }
    csv_ ? AppendCsvField(out_, f, style_.Separator) : AppendTsvField(out_, f);
  }

  // Swaps in an empty buffer so that Field writes into it, then swaps the output back and returns
  // the encoded text.
  std::string Encoded(std::string_view f) {
    std::string saved;
    std::swap(saved, out_);
    Field(f);
    std::swap(saved, out_);
    return saved;
  }

  void Decimal(unsigned v) {
    char b[16];
    out_.append(b, size_t(std::to_chars(b, b + sizeof b, v).ptr - b));
  }

  void Two(unsigned v) {
    const char b[2] = {char('0' + v / 10), char('0' + v % 10)};
    out_.append(b, 2);
  }

  // ISO 8601 in the meter's local time; the date depends only on the day.
  void DateTime(uint32_t secs) {
    // Results usually come in time order, so the date is formatted only when the day number
    // changes; the time is always worked out from the seconds.
    const uint32_t day = secs / kSecsPerDay;
    if (!haveDay_ || day != day_) {
      const TDevDateTime t = DevSecsToDevDateTime(secs);
      char b[40];
      const int n = std::snprintf(b, sizeof b, "%04d-%02d-%02dT", 2000 + t.Year, t.Month, t.Day);
      date_.assign(b, size_t(n));
      day_ = day;
      haveDay_ = true;
    }
    out_ += date_;
    // For example, 90061 seconds is day 1 with 3661 seconds left, written as 01:01:01.
    const uint32_t sod = secs % kSecsPerDay;
    Two(sod / 3600);
    out_ += ':';
    Two(sod / 60 % 60);
    out_ += ':';
    Two(sod % 60);
  }

  // The exact value: tenths of a percent or hundredths of a microsecond.
  void Value(const TBaseResult& r) {
    // Moisture -123 gives v 123, the integer part "-12" and one fraction digit, so "-12.3";
    // graduation 5 gives "0", the separator and "05", so "0.05".
    const unsigned scale = r.Grad() ? 100 : 10;
    const unsigned v = unsigned(r.data < 0 ? -int(r.data) : int(r.data));
    char b[24];
    char* p = b;
    if (r.data < 0) *p++ = '-';
    p = std::to_chars(p, b + sizeof b, v / scale).ptr;
    *p++ = style_.Decimal;
    const unsigned frac = v % scale;
    if (scale == 100) *p++ = char('0' + frac / 10);
    *p++ = char('0' + frac % 10);
    // In CSV the value is quoted only when its decimal mark is the field separator or a quote; TSV
    // appends it as it is.
    if (csv_ && (style_.Decimal == style_.Separator || style_.Decimal == '"'))
      Field({b, size_t(p - b)});
    else
      out_.append(b, size_t(p - b));
  }

  // A material's text as the file holds it, and its goal.
  struct TMaterial {
    std::string text;
    const TDryingGoal* goal = nullptr;
  };

  const TMaterial& Material(const TBaseResult& r) {
    TNameKey key{};
    const std::string_view bytes = r.MaterialBytes();
    // The key array starts zeroed, so bytes after the name's end never make two equal names look
    // different.
    std::memcpy(key.data(), bytes.data(), bytes.size());
    auto it = materials_.find(key);
    if (it == materials_.end()) {
      const std::u16string name = r.MaterialName();
      it = materials_.emplace(key, TMaterial{Encoded(ToUtf8(name)), goals_ ? goals_->Find(name) : nullptr}).first;
    }
    return it->second;
  }

  std::string& out_;
  const bool csv_;
  const TCsvStyle style_;
  const TLang lang_;
  const TDryingGoals* goals_;
  std::string kinds_[2];
  std::string sensors_[4];
  std::unordered_map<TNameKey, TMaterial, TNameKeyHash> materials_;
  std::string date_;
  uint32_t day_ = 0;
  bool haveDay_ = false;
};

// Only an estimate for reserve; the string still grows if lines are longer.
constexpr size_t kBytesPerLine = 72;

std::string ExportRows(const std::vector<TArchResult>& store, const std::vector<size_t>& rows, bool csv,
                       TCsvStyle style, TLang lang, const TDryingGoals* goals) {
  std::string out;
  out.reserve(rows.size() * kBytesPerLine + 128);
  if (csv && style.Bom) out += "\xEF\xBB\xBF";
  TResultWriter w(out, csv, style, lang, goals);
  w.Header();
  // Indices past the end of the store are skipped, not treated as an error.
  for (size_t i : rows)
    if (i < store.size()) w.Row(store[i]);
  return out;
}

}  // namespace

TCsvStyle CsvStyleFor(char16_t decimalSeparator, bool bom) {
  // A comma decimal mark makes the field separator ';' so values are not split; any other mark
  // gives ',' and '.'.
  return decimalSeparator == u',' ? TCsvStyle{';', ',', bom} : TCsvStyle{',', '.', bom};
}

std::string ExportResults(const std::vector<TArchResult>& results, TExportFormat format, TLang lang) {
  std::string out;
  out.reserve(results.size() * kBytesPerLine + 128);
  // The default style, so all results are written with ',' and '.' and no BOM.
  TResultWriter w(out, format == TExportFormat::Csv, TCsvStyle{}, lang);
  w.Header();
  for (const TArchResult& a : results) w.Row(a);
  return out;
}

std::string ExportCsv(const std::vector<TArchResult>& store, const std::vector<size_t>& rows, TCsvStyle style,
                      TLang lang, const TDryingGoals* goals) {
  return ExportRows(store, rows, true, style, lang, goals);
}

std::string ExportTsv(const std::vector<TArchResult>& store, const std::vector<size_t>& rows, TLang lang,
                      char decimal, const TDryingGoals* goals) {
  // The separator field is ignored here, because the tab is the separator whenever csv is false.
  TCsvStyle style;
  style.Decimal = decimal;
  return ExportRows(store, rows, false, style, lang, goals);
}

}  // namespace tarn2
