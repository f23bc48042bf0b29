#include "config/Config.h"

#include <gtest/gtest.h>

#include <string>

#include "config/IniFile.h"

namespace tarn2 {
namespace {

TPlacement SamplePlacement() {
  TPlacement p;
  p.flags = 2;
  p.showCmd = 3;
  p.minX = -1;
  p.minY = -1;
  p.maxX = -32000;
  p.maxY = 0x01020304;
  p.normalLeft = 10;
  p.normalTop = 20;
  p.normalRight = 810;
  p.normalBottom = 620;
  return p;
}

// SamplePlacement as the file holds it, little-endian field by field.
constexpr const char* kSampleHex =
    "2C000000"
    "02000000"
    "03000000"
    "FFFFFFFF"
    "FFFFFFFF"
    "0083FFFF"
    "04030201"
    "0A000000"
    "14000000"
    "2A030000"
    "6C020000";

TEST(Placement, EncodesLittleEndianAsUpperCaseHexAndBack) {
  const TPlacement p = SamplePlacement();
  EXPECT_EQ(PlacementToHex(p), kSampleHex);
  EXPECT_EQ(PlacementFromHex(kSampleHex), p);

  std::string lower = kSampleHex;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(PlacementFromHex(lower), p);
  // Bytes past the record are ignored, as the record takes at most 44.
  EXPECT_EQ(PlacementFromHex(std::string(kSampleHex) + "00FF"), p);
}

TEST(Placement, MalformedTextIsIgnored) {
  const std::string good = kSampleHex;
  std::string badDigit = good;
  badDigit[40] = 'G';
  std::string badTail = good + "0Z";
  std::string wrongLength = good;
  wrongLength[1] = 'B';  // length field 43
  for (const std::string& text : {std::string(), std::string("2C"), good.substr(0, 86), good.substr(0, 87), good + "0",
                                  badDigit, badTail, wrongLength, " " + good.substr(1), std::string(88, '0')}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(PlacementFromHex(text), std::nullopt);
  }
}

TEST(Config, FirstRunWritesTheSixKeysInOrder) {
  TIniFile ini;
  const TConfig config = ReadConfig(ini);
  EXPECT_EQ(config.Placement, std::nullopt);
  WriteConfig(ini, config, SamplePlacement());
  EXPECT_EQ(ini.Text(), std::string("[GUI]\r\n") + "Placement=" + kSampleHex +
                            "\r\n"
                            "HorizSplitter=98\r\n"
                            "Skin=Lucky (internal)\r\n"
                            "SkinEnable=1\r\n"
                            "\r\n"
                            "[Settings]\r\n"
                            "Language=0\r\n"
                            "Dimension=0\r\n");
}

TEST(Config, OnlyLanguageGivesEnglishAndTheDesignedRest) {
  const TConfig c = ReadConfig(TIniFile::Parse("[Settings]\r\nLanguage=1\r\n"));
  EXPECT_EQ(c.Lang, enUS);
  EXPECT_EQ(c.HorizSplitter, 98);
  EXPECT_EQ(c.Skin, "Lucky (internal)");
  EXPECT_TRUE(c.SkinEnable);
  EXPECT_EQ(c.Placement, std::nullopt);
  EXPECT_EQ(c.Dimension, 0);
}

TEST(Config, ReadValuesAreWrittenBackUnchanged) {
  const std::string file = std::string("[gui]\n") + "placement=" + kSampleHex +
                           "\n"
                           "horizsplitter=150\n"
                           "skin=Opus (internal)\n"
                           "skinenable=0\n"
                           "; remark\n"
                           "[settings]\n"
                           "language=1\n"
                           "dimension=7\n";
  TIniFile ini = TIniFile::Parse(file);
  const TConfig c = ReadConfig(ini);
  EXPECT_EQ(c.Placement, SamplePlacement());
  EXPECT_EQ(c.HorizSplitter, 150);
  EXPECT_EQ(c.Skin, "Opus (internal)");
  EXPECT_FALSE(c.SkinEnable);
  EXPECT_EQ(c.Lang, enUS);
  EXPECT_EQ(c.Dimension, 7);

  WriteConfig(ini, c, *c.Placement);
  EXPECT_EQ(ini.Text(), file);

  // The window moved: only that line changes, in the file's own spelling.
  TPlacement moved = SamplePlacement();
  moved.normalLeft = 11;
  WriteConfig(ini, c, moved);
  EXPECT_EQ(ini.ReadString("GUI", "Placement", ""), PlacementToHex(moved));
  EXPECT_NE(ini.Text().find("placement=" + PlacementToHex(moved) + "\nhorizsplitter=150\n"), std::string::npos);
}

TEST(Config, SkinEnableZeroAndDimensionSevenSurviveARun) {
  TIniFile ini = TIniFile::Parse("[GUI]\r\nSkinEnable=0\r\n[Settings]\r\nDimension=7\r\n");
  const TConfig c = ReadConfig(ini);
  EXPECT_FALSE(c.SkinEnable);
  EXPECT_EQ(c.Dimension, 7);
  WriteConfig(ini, c, TPlacement{});
  EXPECT_EQ(ini.ReadString("GUI", "SkinEnable", ""), "0");
  EXPECT_EQ(ini.ReadString("Settings", "Dimension", ""), "7");
}

// The dialogs' folder is written once known, and read back as it was.
TEST(Config, LastFolderIsWrittenOnceKnown) {
  TIniFile ini;
  TConfig c = ReadConfig(ini);
  EXPECT_EQ(c.LastFolder, "");
  WriteConfig(ini, c, TPlacement{});
  EXPECT_FALSE(ini.ValueExists("Settings", "LastFolder"));
  c.LastFolder = "/home/мастер/Замеры 2026";
  WriteConfig(ini, c, TPlacement{});
  EXPECT_EQ(ReadConfig(TIniFile::Parse(ini.Text())).LastFolder, "/home/мастер/Замеры 2026");
}

// Off and never switched: no key. Switched on and off again: the key says
// off, so that the file does not keep saying on.
TEST(Config, DownloadOnConnectIsWrittenOnceSwitchedOn) {
  TIniFile ini;
  TConfig c = ReadConfig(ini);
  EXPECT_FALSE(c.DownloadOnConnect);
  WriteConfig(ini, c, TPlacement{});
  EXPECT_FALSE(ini.ValueExists("Settings", "DownloadOnConnect"));
  for (const bool on : {true, false}) {
    c.DownloadOnConnect = on;
    WriteConfig(ini, c, TPlacement{});
    EXPECT_EQ(ReadConfig(TIniFile::Parse(ini.Text())).DownloadOnConnect, on);
  }
}

TEST(Config, UnusableValuesFallBackToTheDefaults) {
  struct Case {
    const char* text;
    TLang lang;
    int32_t splitter;
    bool skinEnable;
    int32_t dimension;
    bool placement;
  };
  const Case cases[] = {
      {"[Settings]\nLanguage=0\n", ruRU, 98, true, 0, false},
      {"[Settings]\nLanguage=5\n", ruRU, 98, true, 0, false},
      {"[Settings]\nLanguage=-1\n", ruRU, 98, true, 0, false},
      {"[Settings]\nLanguage=English\n", ruRU, 98, true, 0, false},
      {"[Settings]\nLanguage=0x1\n", enUS, 98, true, 0, false},
      {"[GUI]\nHorizSplitter=abc\n[Settings]\nDimension=1e3\n", ruRU, 98, true, 0, false},
      {"[GUI]\nHorizSplitter=\nSkinEnable=on\n", ruRU, 98, true, 0, false},
      {"[GUI]\nSkinEnable=2\n", ruRU, 98, true, 0, false},
      {"[GUI]\nSkinEnable=false\n", ruRU, 98, true, 0, false},
      {"[GUI]\nPlacement=\n", ruRU, 98, true, 0, false},
      {"[GUI]\nPlacement=2C000000\n", ruRU, 98, true, 0, false},
      {"[GUI]\nPlacement=not hex at all\n", ruRU, 98, true, 0, false},
      // Keys of the wrong section do not count.
      {"[GUI]\nLanguage=1\n[Settings]\nHorizSplitter=10\n", ruRU, 98, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TConfig cfg = ReadConfig(TIniFile::Parse(c.text));
    EXPECT_EQ(cfg.Lang, c.lang);
    EXPECT_EQ(cfg.HorizSplitter, c.splitter);
    EXPECT_EQ(cfg.SkinEnable, c.skinEnable);
    EXPECT_EQ(cfg.Dimension, c.dimension);
    EXPECT_EQ(cfg.Placement.has_value(), c.placement);
  }
}

TEST(Config, EmptySkinIsKeptAsGiven) {
  TIniFile ini = TIniFile::Parse("[GUI]\nSkin=\n");
  const TConfig c = ReadConfig(ini);
  EXPECT_EQ(c.Skin, "");
  WriteConfig(ini, c, TPlacement{});
  EXPECT_EQ(ini.ReadString("GUI", "Skin", "?"), "");
}

// A settings file goes through read at start and write at exit on every
// run: whatever the Skin value holds must read the same after any number of
// runs, and the other keys the run changes must not disturb it.
TEST(Config, SkinSurvivesRunsWhateverItHolds) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string file;  // as found on disk
    std::string skin;  // as every run reads it
  } cases[] = {
      {"bare CR inside", "[GUI]\r\nSkin=Opus\r(internal)\r\n"s, "Opus\r(internal)"},
      {"bare CR at the end of a line", "[GUI]\nSkin=Opus\r\r\nSkinEnable=1\n"s, "Opus\r"},
      {"bare CR ending the file", "[GUI]\r\nSkin=Opus\r"s, "Opus\r"},
      {"CR LF ends the value", "[GUI]\r\nSkin=Opus\r\n(internal)\r\n"s, "Opus"},
      {"NUL inside", "[GUI]\r\nSkin=Op\0us (internal)\r\n"s, "Op\0us (internal)"s},
      {"NUL ending the file", "[GUI]\nSkin=Opus\0"s, "Opus\0"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.file;
    for (int run = 0; run < 3; ++run) {
      TIniFile ini = TIniFile::Parse(text);
      const TConfig config = ReadConfig(ini);
      ASSERT_EQ(config.Skin, c.skin) << "run " << run;
      TPlacement moved = SamplePlacement();
      moved.normalLeft = run;
      WriteConfig(ini, config, moved);
      text = ini.Text();
    }
  }
}

// A value set in the program that a line cannot hold is written as one line
// with blanks for its breaks and NULs, and from then on reads the same.
TEST(Config, SkinSetWithBreaksIsStoredAsOneLine) {
  using namespace std::string_literals;
  const std::pair<std::string, std::string> cases[] = {
      {"a\rb"s, "a b"}, {"a\r\nb"s, "a  b"}, {"a\nb"s, "a b"},
      {"a\0b"s, "a b"}, {"a\r"s, "a"},  // trailing blanks are trimmed on reading
  };
  for (const auto& [set, stored] : cases) {
    SCOPED_TRACE(stored);
    TIniFile ini;
    TConfig config;
    config.Skin = set;
    WriteConfig(ini, config, TPlacement{});
    const std::string first = ini.Text();
    TIniFile back = TIniFile::Parse(first);
    EXPECT_EQ(ReadConfig(back).Skin, stored);
    WriteConfig(back, ReadConfig(back), TPlacement{});
    EXPECT_EQ(back.Text(), first);
    EXPECT_TRUE(back.SectionExists("GUI"));
    EXPECT_FALSE(back.ValueExists("GUI", "b"));
  }
}

// Compared as paths: Windows joins the parts with its own separator.
TEST(Config, DataFolderAndConfigFile) {
  using std::filesystem::path;
  EXPECT_EQ(DataFolder("/home/ann/Documents"), path("/home/ann/Documents/Quorvel/TARN2/"));
  EXPECT_EQ(DataFolder("/home/ann/Documents/"), path("/home/ann/Documents/Quorvel/TARN2/"));
  EXPECT_EQ(ConfigFilePath("/home/ann/Documents"), path("/home/ann/Documents/Quorvel/TARN2/TARN5.ini"));
}

// The library's place: nothing written while it is the data folder's file;
// a file or a server's fields come back as they were written, options with
// their spaces, quotes and '=' signs; a file choice without a file is the
// data folder's.
TEST(Config, LibraryChoiceIsKeptOnceChosen) {
  TIniFile fresh;
  WriteConfig(fresh, ReadConfig(fresh), TPlacement{});
  EXPECT_FALSE(fresh.SectionExists("Library"));

  TLibraryChoice file;
  file.Kind = TLibraryChoice::TKind::File;
  file.File = "/mnt/Общая папка/library.sqlite";
  TLibraryChoice server;
  server.Kind = TLibraryChoice::TKind::Server;
  server.Host = "db.example.local";
  server.Port = "5433";
  server.Database = "tarn2";
  server.User = "anna";
  server.Options = "sslmode=verify-full options='-csearch_path=team a' connect_timeout=5";
  for (const TLibraryChoice& choice : {file, server, TLibraryChoice{}}) {
    TIniFile ini;
    TConfig c;
    c.Library = choice;
    WriteConfig(ini, c, TPlacement{});
    EXPECT_EQ(ReadConfig(TIniFile::Parse(ini.Text())).Library, choice) << ini.Text();
  }
  EXPECT_EQ(ReadConfig(TIniFile::Parse("[Library]\nPlace=file\nFile=\n")).Library.Kind,
            TLibraryChoice::TKind::DataFolder);
  EXPECT_EQ(ReadConfig(TIniFile::Parse("[Library]\nPlace=cloud\n")).Library.Kind, TLibraryChoice::TKind::DataFolder);
}

}  // namespace
}  // namespace tarn2
