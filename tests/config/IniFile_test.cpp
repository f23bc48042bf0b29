/*
 * Checks TIniFile, a model of INI text that matches section and key names without regard to ASCII
 * case and keeps every byte it does not change. Parse builds the model from text and Text gives it
 * back. The Read calls return a default for a missing or malformed value, and the Write calls
 * either edit a line in place or insert one where a new key or section belongs. Load and Save move
 * the model to and from disk; failures there throw EInOutError and a failed save leaves the old
 * file. The fixture gives each on-disk test its own empty folder.
 */
#include "config/IniFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/AtomicFile.h"
#include "base/Errors.h"

namespace tarn2 {
namespace {

TEST(IniFile, NamesMatchWithoutRegardToAsciiCase) {
  const TIniFile ini = TIniFile::Parse("[Gui]\r\nHorizSplitter=120\r\n");
  // Section names are trimmed before matching, so " gUi " finds [Gui].
  for (const char* section : {"GUI", "gui", "Gui", " gUi "})
    for (const char* key : {"HorizSplitter", "HORIZSPLITTER", "horizsplitter"}) {
      SCOPED_TRACE(std::string(section) + "/" + key);
      EXPECT_TRUE(ini.SectionExists(section));
      EXPECT_TRUE(ini.ValueExists(section, key));
      EXPECT_EQ(ini.ReadInteger(section, key, 0), 120);
    }
  // Only ASCII letters fold: other letters must match exactly.
  const TIniFile cyr = TIniFile::Parse("[Раздел]\nключ=1\n");
  EXPECT_TRUE(cyr.ValueExists("Раздел", "ключ"));
  // Case folding leaves the Cyrillic letters as they are, so the upper-case section name misses.
  EXPECT_FALSE(cyr.ValueExists("РАЗДЕЛ", "ключ"));
}

TEST(IniFile, ReadsTrimmedValuesSplitAtTheFirstEquals) {
  const TIniFile ini = TIniFile::Parse(
      "[ S ]\n"
      "  Key \t=  a = b ; not a comment \t\n"
      "Empty=\n"
      "; Hidden=1\n"
      "NoEquals\n"
      "=orphan\n");
  // The value runs from the first '=' to the end of the line, trimmed of blanks at both ends; a
  // ';' inside a value starts no comment.
  EXPECT_EQ(ini.ReadString("S", "Key", "?"), "a = b ; not a comment");
  EXPECT_TRUE(ini.ValueExists("S", "Empty"));
  EXPECT_EQ(ini.ReadString("S", "Empty", "?"), "");
  EXPECT_FALSE(ini.ValueExists("S", "Hidden"));
  // A line starting with ';' is a remark as a whole, not a key whose name begins with ';'.
  EXPECT_FALSE(ini.ValueExists("S", "; Hidden"));
  // A line without '=' defines no key.
  EXPECT_FALSE(ini.ValueExists("S", "NoEquals"));
  EXPECT_EQ(ini.ReadString("S", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Nowhere", "Key", "dflt"), "dflt");
}

TEST(IniFile, FirstSectionAndFirstKeyWin) {
  TIniFile ini = TIniFile::Parse(
      "Top=0\n"
      "[A]\nK=1\nK=2\n"
      "[a]\nK=3\nOther=4\n");
  // Keys above the first header belong to no section, not even the one with the empty name.
  EXPECT_FALSE(ini.ValueExists("", "Top"));  // before any section: no section
  EXPECT_EQ(ini.ReadInteger("A", "K", 0), 1);
  // Only the first section matching "a" is searched, so Other in the second one is never seen.
  EXPECT_FALSE(ini.ValueExists("A", "Other"));
  ini.WriteInteger("A", "K", 9);
  // Only the first K of the first section changes; the duplicate line and the later section stay
  // as text.
  EXPECT_EQ(ini.Text(), "Top=0\n[A]\nK=9\nK=2\n[a]\nK=3\nOther=4\n");
}

TEST(IniFile, IntegersFollowThePlatformAndMalformedGiveTheDefault) {
  struct Case {
    const char* value;
    int32_t expected;
  };
  // Accepted forms are decimal with a sign or leading zeros, and hex after 0x or $. Hex is taken
  // as a 32-bit pattern, so 0xFFFFFFFF reads as -1, while decimal outside the int32 range is
  // rejected.
  const Case cases[] = {
      {"12", 12},
      {"  12\t", 12},
      {"-5", -5},
      {"+7", 7},
      {"007", 7},
      {"0x1F", 31},
      {"0X1f", 31},
      {"$ff", 255},
      {"0xFFFFFFFF", -1},
      {"-0x10", -16},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      // Malformed or out of range: the default.
      {"2147483648", -99},
      {"-2147483649", -99},
      {"99999999999999999999", -99},
      {"0x100000000", -99},
      {"12abc", -99},
      {"1.5", -99},
      {"1 2", -99},
      {"", -99},
      {"-", -99},
      {"0x", -99},
      {"$", -99},
      {"0xG", -99},
      {"abc", -99},
      {"--1", -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const TIniFile ini = TIniFile::Parse(std::string("[S]\nN=") + c.value + "\n");
    // A default of -99 makes each rejected value visible.
    EXPECT_EQ(ini.ReadInteger("S", "N", -99), c.expected);
  }
}

TEST(IniFile, BooleansAreIntegers) {
  struct Case {
    const char* value;
    bool def, expected;
  };
  // ReadBool reads an integer: any non-zero value is true and zero is false. Text that is no
  // integer gives the default, as "off" with default true shows.
  const Case cases[] = {
      {"1", false, true},   {"0", true, false},    {"2", false, true},     {"-1", false, true},
      {"0x0", true, false}, {"yes", false, false}, {"true", false, false}, {"off", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const TIniFile ini = TIniFile::Parse(std::string("[S]\nB=") + c.value + "\n");
    EXPECT_EQ(ini.ReadBool("S", "B", c.def), c.expected);
  }
  TIniFile ini;
  ini.WriteBool("S", "On", true);
  ini.WriteBool("S", "Off", false);
  // Booleans are written as 1 and 0, and a model with no text uses CR LF breaks.
  EXPECT_EQ(ini.Text(), "[S]\r\nOn=1\r\nOff=0\r\n");
}

// A file someone edited by hand: everything the program does not change
// must come back as it was.
constexpr const char* kHandEdited =
    "; settings of the meter companion\r\n"
    "\r\n"
    "[Extra]\r\n"
    "Foo = bar \r\n"
    "\r\n"
    "[gui]\r\n"
    "  horizSplitter = 98  \r\n"
    "; keep me\r\n"
    "Unknown=x\r\n"
    "Skin=Topaz (internal)\r\n"
    "\r\n"
    "; trailing remark of gui\r\n"
    "[Settings]\r\n"
    "Language=1\r\n";

TEST(IniFile, ReadModifyWriteKeepsEverythingElseByteForByte) {
  TIniFile ini = TIniFile::Parse(kHandEdited);
  // Parse then Text with no writes gives the file back exactly, with its remarks, blank lines and
  // odd spacing.
  EXPECT_EQ(ini.Text(), kHandEdited);

  // Same values written back: not a byte moves, odd spacing included.
  ini.WriteInteger("GUI", "HorizSplitter", 98);
  ini.WriteString("GUI", "Skin", "Topaz (internal)");
  ini.WriteInteger("Settings", "Language", 1);
  EXPECT_EQ(ini.Text(), kHandEdited);

  // A changed value rewrites its whole line as Key=value, dropping the old spacing but keeping the
  // key's spelling from the file, though the lookup was in another case.
  ini.WriteInteger("GUI", "HORIZSPLITTER", 120);
  ini.WriteInteger("settings", "language", 0);
  EXPECT_EQ(ini.Text(),
            "; settings of the meter companion\r\n"
            "\r\n"
            "[Extra]\r\n"
            "Foo = bar \r\n"
            "\r\n"
            "[gui]\r\n"
            "horizSplitter=120\r\n"
            "; keep me\r\n"
            "Unknown=x\r\n"
            "Skin=Topaz (internal)\r\n"
            "\r\n"
            "; trailing remark of gui\r\n"
            "[Settings]\r\n"
            "Language=0\r\n");
}

TEST(IniFile, NewKeyGoesAfterTheLastKeyOfItsSection) {
  TIniFile ini = TIniFile::Parse(kHandEdited);
  // The new key goes straight after the section's last key line, ahead of the blank line and the
  // trailing remark before the next section.
  ini.WriteBool("GUI", "SkinEnable", false);
  // In the last section, the new key follows its last key at the end of the file.
  ini.WriteInteger("Settings", "Dimension", 7);
  EXPECT_EQ(ini.Text(),
            "; settings of the meter companion\r\n"
            "\r\n"
            "[Extra]\r\n"
            "Foo = bar \r\n"
            "\r\n"
            "[gui]\r\n"
            "  horizSplitter = 98  \r\n"
            "; keep me\r\n"
            "Unknown=x\r\n"
            "Skin=Topaz (internal)\r\n"
            "SkinEnable=0\r\n"
            "\r\n"
            "; trailing remark of gui\r\n"
            "[Settings]\r\n"
            "Language=1\r\n"
            "Dimension=7\r\n");
}

TEST(IniFile, NewKeyInASectionWithoutKeysFollowsItsHeader) {
  TIniFile ini = TIniFile::Parse("[A]\n; only a remark\n\n[B]\nX=1\n");
  // With no key line to follow, the new key goes right after the header, ahead of the remark.
  ini.WriteString("a", "K", "v");
  EXPECT_EQ(ini.Text(), "[A]\nK=v\n; only a remark\n\n[B]\nX=1\n");
}

TEST(IniFile, NewSectionGoesToTheEndAfterABlankLine) {
  struct Case {
    const char* before;
    const char* after;
  };
  // An empty text gets CR LF breaks; otherwise new lines take the first line's break. A last line
  // without a break gets one, a blank line separates the new section, and a blank line already at
  // the end is not doubled.
  const Case cases[] = {
      {"", "[N]\r\nK=v\r\n"},
      {"[A]\nX=1\n", "[A]\nX=1\n\n[N]\nK=v\n"},
      {"[A]\r\nX=1\r\n", "[A]\r\nX=1\r\n\r\n[N]\r\nK=v\r\n"},
      // The last line gets its break; a blank line already there is reused.
      {"[A]\nX=1", "[A]\nX=1\n\n[N]\nK=v\n"},
      {"[A]\nX=1\n\n", "[A]\nX=1\n\n[N]\nK=v\n"},
      {"; remark only\r\n", "; remark only\r\n\r\n[N]\r\nK=v\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    TIniFile ini = TIniFile::Parse(c.before);
    ini.WriteString("N", "K", "v");
    EXPECT_EQ(ini.Text(), c.after);
  }
}

TEST(IniFile, KeepsEachLineBreakAndTheByteOrderMark) {
  // Mixed breaks stay as they were; new lines take the first line's break.
  const std::string mixed = "\xEF\xBB\xBF[A]\nX=1\r\nY=2";
  TIniFile ini = TIniFile::Parse(mixed);
  // LineBreak reports the first line's LF, though a later line uses CR LF.
  EXPECT_EQ(ini.LineBreak(), "\n");
  EXPECT_EQ(ini.ReadInteger("A", "X", 0), 1);
  // The byte order mark stays in Text and does not hide the first header from parsing.
  EXPECT_EQ(ini.Text(), mixed);
  ini.WriteInteger("A", "Z", 3);
  // Y=2 had no break, so it gets the LF before Z=3 is added after it.
  EXPECT_EQ(ini.Text(), "\xEF\xBB\xBF[A]\nX=1\r\nY=2\nZ=3\n");
  EXPECT_EQ(TIniFile().LineBreak(), "\r\n");
}

TEST(IniFile, AValueStaysOneLine) {
  TIniFile ini;
  static constexpr char kValue[] = "x\r\n[Settings]\nLanguage=1\0y";
  ini.WriteString("GUI", "Skin", std::string(kValue, sizeof kValue - 1));
  // Each LF, lone CR and NUL becomes one blank and CR LF becomes two, so the text cannot start a
  // line or a section of its own.
  EXPECT_FALSE(ini.SectionExists("Settings"));
  EXPECT_EQ(ini.ReadString("GUI", "Skin", ""), "x  [Settings] Language=1 y");
  EXPECT_EQ(ini.Text(), "[GUI]\r\nSkin=x  [Settings] Language=1 y\r\n");
}

// Only LF and CR LF end lines, so a CR at the very end of a file is part of
// the last value; adding a line after it must not turn it into CR LF.
TEST(IniFile, ABareCrAtTheEndStaysInTheValue) {
  struct Case {
    const char* text;
    const char* value;
  };
  const Case cases[] = {
      {"[S]\nK=v\r", "v\r"},
      {"[S]\r\nK=v\r", "v\r"},
      {"[S]\nK=v\r\r", "v\r\r"},
      {"[S]\nA=1\r\nK=v\r", "v\r"},
  };
  for (const Case& c : cases) {
    for (const char* section : {"S", "T"}) {  // a new key, a new section
      SCOPED_TRACE(std::string(c.text) + " + " + section);
      TIniFile ini = TIniFile::Parse(c.text);
      EXPECT_EQ(ini.ReadString("S", "K", "?"), c.value);
      ini.WriteString(section, "New", "1");
      const TIniFile back = TIniFile::Parse(ini.Text());
      EXPECT_EQ(back.ReadString("S", "K", "?"), c.value);
      EXPECT_EQ(back.ReadString(section, "New", "?"), "1");
      // Parsing the written text and turning it back into text changes nothing, so the result is
      // stable.
      EXPECT_EQ(back.Text(), ini.Text());
    }
  }
}

// The configuration is read at start and written back at exit: a value
// that holds what a written one cannot (a CR, a NUL) must come back as read.
TEST(IniFile, AValueWrittenBackAsReadKeepsItsLine) {
  using namespace std::string_literals;
  // The cases are a CR ending the file, a NUL inside a value, and a CR followed by a blank.
  for (const std::string& text : {"[S]\nK=v\r"s, "[S]\r\nK=a\0b\r\nL=1\r\n"s, "[S]\nK= v\r \n"s}) {
    SCOPED_TRACE(text);
    TIniFile ini = TIniFile::Parse(text);
    const std::string value = ini.ReadString("S", "K", "?");
    // Writing a value equal to the stored one leaves the line as it was, so its raw CR or NUL
    // survives.
    ini.WriteString("S", "K", value);
    EXPECT_EQ(ini.Text(), text);
    EXPECT_EQ(TIniFile::Parse(ini.Text()).ReadString("S", "K", "?"), value);
  }
}

TEST(IniFile, NamesThatCannotBeWrittenAreRefused) {
  TIniFile ini;
  // Empty or blank names, a ']' and a break cannot be written as one header line.
  for (const char* section : {"", "  ", "a]b", "a\nb"}) {
    SCOPED_TRACE(section);
    EXPECT_THROW(ini.WriteString(section, "K", "v"), std::invalid_argument);
  }
  // A key may not be empty or blank, hold '=' or a break, or start with ';' or '[', which would
  // read back as a remark or a header.
  for (const char* key : {"", " ", "a=b", "a\r\nb", ";k", "[k"}) {
    SCOPED_TRACE(key);
    EXPECT_THROW(ini.WriteString("S", key, "v"), std::invalid_argument);
  }
  // A refused write leaves nothing behind, not even a section header.
  EXPECT_EQ(ini.Text(), "");
}

class IniFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id and the test's name so that runs and tests do not
    // share it; stale contents are removed first.
    dir_ = std::filesystem::temp_directory_path() / ("tarn2-ini-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::string ReadAll(const std::filesystem::path& p) {
    // Binary mode keeps CR LF bytes as written, so the comparisons see them.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir_;
};

TEST_F(IniFileOnDisk, MissingFileReadsEmptyAndSaveLoadRoundTrips) {
  const auto file = dir_ / "TARN5.ini";
  // Loading a missing file gives an empty model, not an error.
  TIniFile ini = TIniFile::Load(file);
  EXPECT_EQ(ini.Text(), "");
  ini.WriteString("GUI", "Skin", "Lucky (internal)");
  ini.Save(file);
  // Save writes the model's text as it stands, CR LF breaks included.
  EXPECT_EQ(ReadAll(file), "[GUI]\r\nSkin=Lucky (internal)\r\n");
  EXPECT_EQ(TIniFile::Load(file).Text(), ini.Text());
}

// A user's documents folder may hold any letters: the file is found under
// its own name, and the error names it in UTF-8.
TEST_F(IniFileOnDisk, NonAsciiFolderNamesRoundTrip) {
  const auto folder =
      dir_ / TextPath("\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B");  // "Документы"
  std::filesystem::create_directory(folder);
  const auto file = folder / "TARN5.ini";
  TIniFile ini;
  ini.WriteString("Settings", "LastFolder", "C:\\\xD0\x94");
  ini.Save(file);
  EXPECT_EQ(TIniFile::Load(file).Text(), ini.Text());
  // Only the saved file is in the folder, so Save left nothing else beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  try {
    // Loading a folder must throw, and its message must carry the folder's name in UTF-8.
    TIniFile::Load(folder);
    ADD_FAILURE() << "a folder read as a file";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("\xD0\x94\xD0\xBE\xD0\xBA"), std::string::npos) << e.what();
  }
}

TEST_F(IniFileOnDisk, FailuresThrowAndKeepTheOldFile) {
  EXPECT_THROW(TIniFile::Load(dir_), EInOutError);  // a folder is no file
  EXPECT_THROW(TIniFile().Save(dir_ / "no such folder" / "TARN5.ini"), EInOutError);

  const auto file = dir_ / "TARN5.ini";
  TIniFile::Parse("[A]\nX=1\n").Save(file);
  // Saving onto a folder fails as a whole; nothing is left half written.
  const auto folder = dir_ / "taken";
  std::filesystem::create_directory(folder);
  // Saving where a folder stands fails as a whole.
  EXPECT_THROW(TIniFile::Parse("[B]\n").Save(folder), EInOutError);
  EXPECT_EQ(ReadAll(file), "[A]\nX=1\n");
  // The folder holds only TARN5.ini and the taken folder, so the failed save left no stray file
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
}

}  // namespace
}  // namespace tarn2
