#include "printout/ReportDetails.h"

#include <algorithm>

#include "base/Utf.h"
#include "config/IniFile.h"
#include "i18n/GoalTexts.h"

namespace tarn2 {
namespace {

constexpr std::string_view kSection = "Report";
// More than any details file written here holds.
constexpr uintmax_t kFileMax = uintmax_t(1) << 20;
constexpr size_t kFieldLinesMax = 2;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string Trimmed(std::u16string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return std::u16string(s);
}

// The ini file keeps a value on one line: line breaks and backslashes are
// written as \n and \\.
std::string Escaped(std::u16string_view s) {
  std::string out;
  for (char c : ToUtf8(s)) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c != '\r')
      out += c;
  }
  return out;
}

std::u16string Unescaped(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
      out += s[++i] == 'n' ? '\n' : '\\';
    } else {
      out += s[i];
    }
  }
  return FromUtf8(out);
}

// A line cut into pieces of at most kDetailLineChars, between words where
// there are any.
void Wrap(std::u16string_view line, std::vector<std::u16string>& out) {
  while (line.size() > kDetailLineChars) {
    size_t cut = line.find_last_of(u' ', kDetailLineChars);
    if (cut == std::u16string_view::npos || cut == 0) cut = kDetailLineChars;
    // Not between the halves of a surrogate pair. A lone high half before a
    // blank is no pair: stepping back over it could leave nothing to cut.
    if (line[cut - 1] >= 0xD800 && line[cut - 1] < 0xDC00 && line[cut] >= 0xDC00 && line[cut] < 0xE000 && cut > 1)
      --cut;
    out.push_back(Trimmed(line.substr(0, cut)));
    line.remove_prefix(cut);
    while (!line.empty() && line.front() == u' ') line.remove_prefix(1);
  }
  out.push_back(std::u16string(line));
}

// The label and the text's lines, at most max of them; the last one kept
// ends in an ellipsis when lines were left out.
void AddField(std::vector<std::u16string>& out, const char16_t* label, std::u16string_view text, size_t max) {
  std::vector<std::u16string> lines;
  std::u16string first = label;
  size_t start = 0;
  bool labelled = false;
  for (;;) {
    const size_t end = text.find(u'\n', start);
    std::u16string_view piece = text.substr(start, end == std::u16string_view::npos ? end : end - start);
    while (!piece.empty() && IsSpace(piece.back())) piece.remove_suffix(1);
    Wrap(labelled ? std::u16string(piece) : first + std::u16string(piece), lines);
    labelled = true;
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  if (lines.size() > max) {
    lines.resize(max);
    lines.back() += u"…";
  }
  out.insert(out.end(), lines.begin(), lines.end());
}

}  // namespace

bool TReportDetails::Blank() const {
  return Trimmed(Object).empty() && Trimmed(Customer).empty() && Trimmed(Operator).empty() && Trimmed(Notes).empty() &&
         !Comments;
}

std::vector<std::u16string> DetailLines(const TReportDetails& d, TLang lang) {
  std::vector<std::u16string> out;
  const std::u16string object = Trimmed(d.Object), customer = Trimmed(d.Customer), who = Trimmed(d.Operator),
                       notes = Trimmed(d.Notes);
  if (!object.empty()) AddField(out, msg::DetailLabels[0][lang], object, kFieldLinesMax);
  if (!customer.empty()) AddField(out, msg::DetailLabels[1][lang], customer, kFieldLinesMax);
  if (!who.empty()) AddField(out, msg::DetailLabels[2][lang], who, kFieldLinesMax);
  if (!notes.empty()) AddField(out, msg::DetailLabels[3][lang], notes, kNotesLinesMax);
  return out;
}

TReportDetails LoadReportDetails(const std::filesystem::path& file) {
  TReportDetails d;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > kFileMax) return d;
  try {
    const TIniFile ini = TIniFile::Load(file);
    d.Object = Unescaped(ini.ReadString(kSection, "Object", ""));
    d.Customer = Unescaped(ini.ReadString(kSection, "Customer", ""));
    d.Operator = Unescaped(ini.ReadString(kSection, "Operator", ""));
    d.Notes = Unescaped(ini.ReadString(kSection, "Notes", ""));
    d.Comments = ini.ReadBool(kSection, "Comments", false);
    d.GoalSummary = ini.ReadBool(kSection, "GoalSummary", true);
  } catch (const std::exception&) {
    return TReportDetails();
  }
  return d;
}

void SaveReportDetails(const std::filesystem::path& file, const TReportDetails& d) {
  TIniFile ini;
  ini.WriteString(kSection, "Object", Escaped(d.Object));
  ini.WriteString(kSection, "Customer", Escaped(d.Customer));
  ini.WriteString(kSection, "Operator", Escaped(d.Operator));
  ini.WriteString(kSection, "Notes", Escaped(d.Notes));
  ini.WriteBool(kSection, "Comments", d.Comments);
  ini.WriteBool(kSection, "GoalSummary", d.GoalSummary);
  ini.Save(file);
}

}  // namespace tarn2
