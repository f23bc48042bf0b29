/*
 * Holds an ini file as a list of lines, each with its own line break, so that Text gives back the
 * input byte for byte apart from changed or added lines. Parse splits at LF and records the first
 * break style for new lines, and Load reads a whole file and parses it. Reads find a section
 * header with FindSection, bound the section with SectionEnd and search its key lines with
 * FindKey; names compare without ASCII case and the first match wins. Writes check the names and
 * flatten the value to one line. Then they change a key line in place, insert after the section's
 * last key line, or append a new section through InsertLine.
 */
#include "config/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/System.h"

namespace tarn2 {

namespace {

constexpr size_t npos = std::string::npos;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Only A to Z are lowered, so the bytes of UTF-8 sequences must match exactly.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// The name of a section line, trimmed; nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const size_t close = line.find(']');
  if (close == npos) return std::nullopt;
  // Text after the first ']' is ignored: "[GUI] ; note" names "GUI".
  return Trim(line.substr(1, close - 1));
}

struct TKeyValue {
  std::string_view key, value;
};

// Key and value of a key line; nullopt for sections, comments and lines
// without '='.
std::optional<TKeyValue> KeyLine(std::string_view line) {
  const std::string_view t = Trim(line);
  // A line starting with '[' is never a key, even without ']': "[a=1" is neither a section nor a
  // key.
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  const size_t eq = t.find('=');
  if (eq == npos) return std::nullopt;
  const std::string_view key = Trim(t.substr(0, eq));
  if (key.empty()) return std::nullopt;
  // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
  return TKeyValue{key, Trim(t.substr(eq + 1))};
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != npos; }

std::string_view CheckedSection(std::string_view section) {
  const std::string_view s = Trim(section);
  // Names that would read back as something else are refused: "a]b" would be read as section "a".
  if (s.empty() || HasLineBreak(s) || s.find(']') != npos)
    throw std::invalid_argument("ini section name cannot be written: \"" + std::string(section) + "\"");
  return s;
}

std::string_view CheckedKey(std::string_view key) {
  const std::string_view k = Trim(key);
  // A key starting with ';' or '[' would read back as a comment or a section line.
  if (k.empty() || HasLineBreak(k) || k.find('=') != npos || k.front() == ';' || k.front() == '[')
    throw std::invalid_argument("ini key name cannot be written: \"" + std::string(key) + "\"");
  return k;
}

std::optional<int32_t> ParseInteger(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // The sign comes before the prefix, so "-0x1" is accepted and gives bits 0xFFFFFFFF, that is -1.
  if (s.starts_with("0x") || s.starts_with("0X") || s.starts_with("$")) {
    s.remove_prefix(s.front() == '$' ? 1 : 2);
    if (s.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
      const int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      v = v * 16 + uint64_t(d);
      // Checked after each digit, so "0x100000000" is refused instead of wrapping.
      if (v > 0xFFFFFFFFu) return std::nullopt;
    }
    // Hexadecimal gives the 32 bits: "0xFFFFFFFF" is -1, as on the platform.
    const uint32_t bits = negative ? 0u - uint32_t(v) : uint32_t(v);
    return int32_t(bits);
  }
  // A bare sign or an empty value gives nullopt; blanks inside the digits fail the digit check
  // below.
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // One past INT32_MAX is let through so that "-2147483648" parses; "2147483648" without a sign
    // is then refused by the range check.
    if (v > int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return int32_t(v);
}

[[noreturn]] void FailRead(const std::filesystem::path& file, int err) {
  throw EInOutError("Cannot read file \"" + PathText(file) + "\": " + std::generic_category().message(err));
}

}  // namespace

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

TIniFile TIniFile::Parse(std::string_view text) {
  TIniFile ini;
  // The mark is remembered so that Text writes it back.
  if (text.starts_with(kBom)) {
    ini.bom_ = true;
    text.remove_prefix(kBom.size());
  }
  // Only the first line break sets eol_; a file without any keeps the CR LF default.
  bool styleKnown = false;
  // Empty text gives no lines, and text ending in LF gives no empty last line, so Text writes back
  // exactly what was read.
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    TLine line;
    // The last line without LF keeps an empty eol, so Text adds no break after it.
    if (lf == npos) {
      line.text = std::string(text);
      text = {};
    } else {
      // A CR is taken as part of the break only directly before LF; any other CR stays in the line
      // text.
      const bool crlf = lf > 0 && text[lf - 1] == '\r';
      line.text = std::string(text.substr(0, crlf ? lf - 1 : lf));
      line.eol = crlf ? "\r\n" : "\n";
      text.remove_prefix(lf + 1);
      if (!styleKnown) {
        ini.eol_ = line.eol;
        styleKnown = true;
      }
    }
    ini.lines_.push_back(std::move(line));
  }
  return ini;
}

TIniFile TIniFile::Load(const std::filesystem::path& file) {
  std::FILE* raw = OpenFile(file, "rb");
  if (!raw) {
    const int err = errno;
    // Only a missing file counts as empty; every other open failure throws.
    if (err == ENOENT) return TIniFile{};
    FailRead(file, err);
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(raw, &std::fclose);
  std::string text;
  char buf[8192];
  for (;;) {
    const size_t n = std::fread(buf, 1, sizeof buf, f.get());
    text.append(buf, n);
    // A short read ends the loop at end of file or on error; ferror below tells the two apart.
    if (n < sizeof buf) break;
  }
  // errno may be zero after a failed read, and EIO is reported then.
  if (std::ferror(f.get())) FailRead(file, errno ? errno : EIO);
  return Parse(text);
}

std::string TIniFile::Text() const {
  std::string out;
  if (bom_) out = kBom;
  for (const TLine& l : lines_) {
    out += l.text;
    out += l.eol;
  }
  return out;
}

void TIniFile::Save(const std::filesystem::path& file) const { WriteWholeFile(file, Text()); }

size_t TIniFile::FindSection(std::string_view section) const {
  section = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i].text);
    if (name && SameName(*name, section)) return i;
  }
  return npos;
}

size_t TIniFile::SectionEnd(size_t head) const {
  // The section runs until the next section line; comments and blank lines before it belong to the
  // section.
  size_t i = head + 1;
  while (i < lines_.size() && !SectionName(lines_[i].text)) ++i;
  return i;
}

size_t TIniFile::FindKey(size_t head, std::string_view key) const {
  key = Trim(key);
  const size_t end = SectionEnd(head);
  for (size_t i = head + 1; i < end; ++i) {
    const auto kv = KeyLine(lines_[i].text);
    if (kv && SameName(kv->key, key)) return i;
  }
  return npos;
}

void TIniFile::InsertLine(size_t at, std::string text) {
  // The line before may be the last one, written without a break. A bare CR
  // at its end is part of its text, and only CR LF after it keeps it so.
  if (at > 0 && lines_[at - 1].eol.empty()) lines_[at - 1].eol = lines_[at - 1].text.ends_with('\r') ? "\r\n" : eol_;
  lines_.insert(lines_.begin() + std::ptrdiff_t(at), TLine{std::move(text), eol_});
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const size_t head = FindSection(section);
  if (head == npos) return std::string(def);
  const size_t at = FindKey(head, key);
  if (at == npos) return std::string(def);
  // FindKey only returns lines that KeyLine accepted, so the optional holds a value here.
  return std::string(KeyLine(lines_[at].text)->value);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const size_t head = FindSection(section);
  if (head == npos) return def;
  const size_t at = FindKey(head, key);
  if (at == npos) return def;
  // A value that does not parse gives def: "abc" returns def, as does a number out of range.
  return ParseInteger(KeyLine(lines_[at].text)->value).value_or(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // def becomes 1 or 0, so "yes" fails to parse and returns the given default.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view sec = CheckedSection(section);
  const std::string_view k = CheckedKey(key);
  std::string v(value);
  // Swapping in blanks keeps the value on this key's line; a CR or LF would start a new line on
  // the next read.
  std::replace_if(
      v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');

  const size_t head = FindSection(sec);
  if (head == npos) {
    // A blank line goes before the new section unless the file is empty or already ends in a blank
    // line.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) InsertLine(lines_.size(), "");
    std::string header(1, '[');  // built by appending: GCC 12 misreads "[" + s + "]"
    header.append(sec).push_back(']');
    InsertLine(lines_.size(), header);
    InsertLine(lines_.size(), std::string(k) + "=" + v);
    return;
  }
  const size_t at = FindKey(head, k);
  if (at != npos) {
    const TKeyValue kv = *KeyLine(lines_[at].text);
    // An unchanged value leaves its line exactly as the file had it, also a
    // value read with a CR or NUL that a new line could not hold.
    if (kv.value == Trim(v) || kv.value == Trim(value)) return;
    // The key keeps the file's spelling, but blanks around '=' are not kept.
    lines_[at].text = std::string(kv.key) + "=" + v;
    return;
  }
  // Starting at the header places the new key right after it when the section has no key lines;
  // trailing comments stay after the new key.
  size_t after = head;
  const size_t end = SectionEnd(head);
  for (size_t i = head + 1; i < end; ++i)
    if (KeyLine(lines_[i].text)) after = i;
  InsertLine(after + 1, std::string(k) + "=" + v);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  // Decimal text, which ReadInteger parses back to the same value.
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) != npos; }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  const size_t head = FindSection(section);
  return head != npos && FindKey(head, key) != npos;
}

}  // namespace tarn2
