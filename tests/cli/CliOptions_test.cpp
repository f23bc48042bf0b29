#include "cli/CliOptions.h"

#include <gtest/gtest.h>

namespace tarn2::cli {
namespace {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = line.find(' ', at);
    w.push_back(line.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return w;
}

TEST(CliOptions, AcceptsEachCommandsForm) {
  const auto o = ParseOptions(Words("download --port /dev/pts/3 -o a.tarn2 --merge --lang ru"), enUS);
  EXPECT_EQ(o.command, "download");
  EXPECT_EQ(o.port, "/dev/pts/3");
  EXPECT_EQ(o.output, "a.tarn2");
  EXPECT_TRUE(o.merge);
  EXPECT_EQ(o.lang, ruRU);
  const auto m = ParseOptions(Words("merge a.tarn2 b.tarn2 -o c.tarn2 --force"), ruRU);
  EXPECT_EQ(m.files, (std::vector<std::string>{"a.tarn2", "b.tarn2"}));
  EXPECT_TRUE(m.force);
  EXPECT_EQ(m.lang, ruRU);
  const auto c = ParseOptions(Words("coeffs --port ttyACM0 --group 4 --sensor 3"), enUS);
  EXPECT_EQ(c.group, 4);
  EXPECT_EQ(c.sensor, 3);
  const auto p = ParseOptions(Words("ports --meter-port /a --meter-port /b"), enUS);
  EXPECT_EQ(p.meterPorts, (std::vector<std::string>{"/a", "/b"}));
  EXPECT_TRUE(ParseOptions(Words("show --help"), enUS).help);
  const auto w = ParseOptions(Words("names --port p --write n.txt --data-folder /d"), enUS);
  EXPECT_EQ(w.writeFile, "n.txt");
  EXPECT_EQ(w.dataFolder, "/d");
  const auto r = ParseOptions(Words("coeffs --port p --restore b.tarn2cal --force"), enUS);
  EXPECT_EQ(r.restoreFile, "b.tarn2cal");
  EXPECT_TRUE(r.force);
  EXPECT_TRUE(ParseOptions(Words("coeffs --port p --csv"), enUS).csv);
  EXPECT_EQ(ParseOptions(Words("backups"), enUS).command, "backups");
}

TEST(CliOptions, UsageErrors) {
  const char* cases[] = {
      "",                                 // no command
      "frobnicate",                       // unknown command
      "info",                             // no port
      "download --port p",                // no output
      "show",                             // no file
      "show a b",                         // two files
      "show a --kind 2",                  // kind out of range
      "coeffs --port p --group x",        // not a number
      "export a -o b",                    // no format
      "export a -o b --format xml",       // unknown format
      "merge a",                          // no output
      "info --port p --bogus",            // unknown option
      "info --port",                      // missing value
      "info --port p extra",              // stray word
      "ports --lang de",                  // unknown language
      "coeffs --port p --csv --write f",  // one of --csv, --write, --restore
      "names --port p --write a --restore b",
      "names --port p --csv",     // names have no CSV
      "info --port p --write f",  // not a calibration command
      "backups extra",            // stray word
  };
  for (const char* c : cases) {
    EXPECT_THROW(ParseOptions(Words(c), enUS), TUsageError) << c;
  }
}

TEST(CliOptions, HelpNamesEveryCommand) {
  const std::string all = HelpText("");
  for (const char* c : {"ports", "info", "download", "show", "merge", "export", "clock", "names", "coeffs"})
    EXPECT_NE(all.find(std::string("  ") + c), std::string::npos) << c;
  EXPECT_NE(HelpText("export").find("RFC 4180"), std::string::npos);
}

}  // namespace
}  // namespace tarn2::cli
