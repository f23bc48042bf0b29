#pragma once
// An ini file held as its lines, read and changed the way the Windows
// private-profile functions do it, so that files written by either side
// read the same on the other.
//
// - A section line is "[name]"; a key line is "key=value" split at the first
//   '='. Names and values are trimmed of blanks and tabs. Lines starting
//   with ';' are comments. Key lines before the first section belong to no
//   section and are never found.
// - Section and key names compare without regard to ASCII letter case; other
//   letters must match exactly. When a name occurs twice, the first wins.
// - Values are taken as they stand: no quotes are removed and ';' inside a
//   value is part of it.
// - Every line the program does not change is written back byte for byte,
//   in its place: comments, blank lines, unknown keys and sections, and each
//   line's own line break. New lines use the break of the file's first line,
//   CR LF when the file has none (as the platform writes new files). Only LF
//   and CR LF end lines: a bare CR is part of the line, and a last line
//   ending in one gets CR LF when a line is added after it. A UTF-8
//   byte order mark is skipped on reading and kept on writing.
// - A changed key is rewritten in its line as "key=value" with the key as the
//   file spells it; a new key goes after the last key line of its section; a
//   new section goes to the end, after a blank line.
// Text is UTF-8 and treated as bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarn2 {

// The value of a hexadecimal digit in either case, or -1.
int HexDigit(char c);

class TIniFile {
 public:
  TIniFile() = default;

  static TIniFile Parse(std::string_view text);
  // A missing file reads as an empty one; any other failure throws
  // EInOutError.
  static TIniFile Load(const std::filesystem::path& file);

  std::string Text() const;
  // Replaces the file only when the whole text is on disk; throws
  // EInOutError and leaves the old file whole on failure.
  void Save(const std::filesystem::path& file) const;

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // Decimal with an optional sign, or hexadecimal after "0x" or "$" taken as
  // 32 bits; anything else, or a number out of range, gives def.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // Any non-zero integer is true; a value that is no integer gives def.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // Line breaks and NUL bytes in a value become blanks: a value is one line.
  // Writing the value a key has leaves its line as it is.
  // Names that cannot be written as such (empty, with '=' or ']' or a line
  // break) throw std::invalid_argument.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  // The line break new lines get: "\r\n" or "\n".
  const std::string& LineBreak() const { return eol_; }

 private:
  struct TLine {
    std::string text;
    std::string eol;  // empty only for a last line without a break
  };

  // Index of the section's header line, or npos.
  size_t FindSection(std::string_view section) const;
  // One past the last line of the section whose header is at head.
  size_t SectionEnd(size_t head) const;
  size_t FindKey(size_t head, std::string_view key) const;
  void InsertLine(size_t at, std::string text);

  std::vector<TLine> lines_;
  std::string eol_ = "\r\n";
  bool bom_ = false;
};

}  // namespace tarn2
