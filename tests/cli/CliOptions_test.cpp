/*
 * Checks how ParseOptions turns command-line words into options, or throws TUsageError with a
 * message in the chosen language. The tests cover each command's accepted form, the combinations
 * it refuses, day filters, stream names, output styles, download --all, the library commands and
 * goal ranges. Words splits a test line into the word list that ParseOptions takes.
 */
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

#include "cli/LibraryOptions.h"

namespace tarn2::cli {
namespace {

// Splits only on single spaces, so two spaces in a row give an empty word. An empty line gives no
// words, because the loop is never entered.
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
  EXPECT_FALSE(o.keepPartial);
  // --lang ru overrides the enUS passed in.
  EXPECT_EQ(o.lang, ruRU);
  EXPECT_TRUE(ParseOptions(Words("download --port p -o a.tarn2 --keep-partial"), enUS).keepPartial);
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
  // Each line must throw TUsageError. The empty line reaches ParseOptions as no words at all.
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
      "names --port p --csv",               // names have no CSV
      "info --port p --write f",            // not a calibration command
      "backups extra",                      // stray word
      "stats",                              // no file
      "export a -o b --format xlsx --bom",  // a BOM is for CSV
      "show a --material Oak",              // filters are for stats and export
      "report a --format txt -o r --from 2024-01-01",
      "stats a --from 2024-1-5",  // not YYYY-MM-DD
      "stats a --to 2024/01/05",
      "stats a --from 2024-01-05x",
      "stats a --from 2023-02-29",  // no such day
      "stats a --to 2100-02-29",
      "stats a --from 2024-04-31",
      "stats a --from 2024-00-10",
      "stats a --from 2024-05-18 --to 2024-05-17",  // reversed
      "show a --json",                              // JSON is for info, stats and backups
      "export a -o b --format csv --json",
      "export a -o b --format csv --separator :",  // a separator spreadsheets do not offer
      "export a -o b --format csv --separator ;;",
      "export a -o b --format tsv --separator ;",  // TSV separates by tabs
      "export a -o b --format xlsx --decimal-comma",
      "info --port p --decimal-comma",
      "merge - - -o b",              // stdin read twice
      "report a --format bmp -o -",  // pages are files of their own
      "report a --format gif -o -",
      "download --port p -o - --merge",  // nothing to merge into
      "merge a -o b --keep-partial",     // only a download can fail midway
      "show a --goals g.csv",            // goals are for stats and export
      "merge a -o b --goals g.csv",
      "stats a --goals",                 // no goals file named
      "stats a --object x",              // details are for report
      "export a -o b --format csv --comments",
  };
  for (const char* c : cases) {
    EXPECT_THROW(ParseOptions(Words(c), enUS), TUsageError) << c;
  }
}

TEST(CliOptions, FiltersTakeWholeDays) {
  const auto s = ParseOptions(Words("stats a.tarn2 --material Дуб --from 2024-02-29 --to 2024-02-29 --kind 1"), enUS);
  EXPECT_EQ(s.command, "stats");
  EXPECT_EQ(s.kind, 1);
  EXPECT_EQ(s.filter.Material, u"Дуб");
  // Worked number: 762480000 seconds since 01.01.2000 is midnight of 29.02.2024, and adding 86399
  // gives the last second of that day, so To is inclusive.
  EXPECT_EQ(s.filter.From, 762480000u);        // 29.02.2024 00:00:00
  EXPECT_EQ(s.filter.To, 762480000u + 86399);  // 29.02.2024 23:59:59
  const auto e = ParseOptions(Words("export a -o b --format csv --bom --to 2000-02-29"), enUS);
  EXPECT_TRUE(e.bom);
  EXPECT_FALSE(e.kindGiven);
  // With no --from, From stays at its zero value.
  EXPECT_FALSE(e.filter.From);
  // 2000-02-29 is day 59 after 01.01.2000, since 31 + 28 days come before it, and To is the last
  // second of that day.
  EXPECT_EQ(e.filter.To, 59u * 86400 + 86399);
  EXPECT_TRUE(ParseOptions(Words("export a -o b --format xlsx --kind 0"), enUS).kindGiven);
  EXPECT_TRUE(ParseOptions(Words("stats a"), enUS).filter.Empty());
  EXPECT_EQ(ParseOptions(Words("stats a --goals g.csv"), enUS).goalsFile, "g.csv");
  EXPECT_EQ(ParseOptions(Words("export a -o b --format xlsx --goals g.csv"), enUS).goalsFile, "g.csv");
  const auto r = ParseOptions(
      Words("report a -o r --format txt --object Дом --customer C --operator O --notes one --notes two --comments"), enUS);
  EXPECT_EQ(r.details.Object, u"Дом");
  EXPECT_EQ(r.details.Customer, u"C");
  EXPECT_EQ(r.details.Operator, u"O");
  // Repeated --notes are joined with newlines.
  EXPECT_EQ(r.details.Notes, u"one\ntwo");
  EXPECT_TRUE(r.details.Comments);
  EXPECT_TRUE(ParseOptions(Words("report a -o r --format txt"), enUS).details.Blank());
}

// "-" is a file name (stdin or stdout), never an option; the output
// styles go where they mean something.
TEST(CliOptions, StreamsAndOutputStyles) {
  const auto e = ParseOptions(Words("export - --format csv -o - --separator ; --decimal-comma --bom"), enUS);
  EXPECT_EQ(e.files, std::vector<std::string>{"-"});
  EXPECT_TRUE(IsStdStream(e.output));
  EXPECT_EQ(e.separator, ';');
  EXPECT_TRUE(e.decimalComma);
  EXPECT_EQ(ParseOptions(Words("export a -o b --format csv"), enUS).separator, ',');
  // The three spellings are the word tab, a backslash with t, and a real tab character. Each is
  // pushed after splitting so it arrives as one word.
  for (const char* tab : {"tab", "\\t", "\t"}) {
    std::vector<std::string> w = Words("export a -o b --format csv --separator");
    w.push_back(tab);
    EXPECT_EQ(ParseOptions(w, enUS).separator, '\t') << tab;
  }
  EXPECT_TRUE(ParseOptions(Words("stats - --json --decimal-comma"), enUS).json);
  EXPECT_TRUE(ParseOptions(Words("show - --decimal-comma"), enUS).decimalComma);
  EXPECT_TRUE(ParseOptions(Words("info --port p --json"), enUS).json);
  EXPECT_TRUE(ParseOptions(Words("backups --json"), enUS).json);
  EXPECT_TRUE(ParseOptions(Words("download --port p -o a -q"), enUS).quiet);
  EXPECT_TRUE(IsStdStream(ParseOptions(Words("report - --format pdf -o -"), enUS).output));
  EXPECT_EQ(ParseOptions(Words("merge a - -o -"), enUS).files, (std::vector<std::string>{"a", "-"}));
  // --version answers before anything is checked, as --help does.
  EXPECT_TRUE(ParseOptions(Words("--version"), enUS).version);
  EXPECT_TRUE(ParseOptions(Words("download --version"), enUS).version);
}

// A wrong date is told in the user's language.
TEST(CliOptions, DateErrorsInTheLanguage) {
  for (const auto& [lang, start] :
       {std::pair{ruRU, "Дата задается как ГГГГ-ММ-ДД: "}, std::pair{enUS, "A date is given as YYYY-MM-DD: "}}) {
    try {
      // Only the start of the message depends on the language, and the wrong text is appended as
      // given.
      ParseOptions(Words("stats a --from 17.05.2024"), lang);
      ADD_FAILURE() << "no error";
    } catch (const TUsageError& e) {
      EXPECT_EQ(e.message, std::string(start) + "17.05.2024");
    }
  }
}

TEST(CliOptions, HelpNamesEveryCommand) {
  const std::string all = HelpText("");
  // Each command must appear after two spaces, the way help lists them.
  for (const char* c : {"ports", "info", "download", "show", "merge", "export", "clock", "names", "coeffs", "stats"})
    EXPECT_NE(all.find(std::string("  ") + c), std::string::npos) << c;
  EXPECT_NE(HelpText("export").find("RFC 4180"), std::string::npos);
  EXPECT_NE(HelpText("stats").find("YYYY-MM-DD"), std::string::npos);
}

// download --all and the library commands.

std::string UsageError(const std::string& line, TLang lang = enUS) {
  // Returns the usage message, or "(accepted)" when parsing succeeds, so a search for the expected
  // text fails on acceptance.
  try {
    ParseOptions(Words(line), lang);
  } catch (const TUsageError& e) {
    return e.message;
  }
  return "(accepted)";
}

TEST(DownloadAllOptions, TakesMeterPortsAndLibrary) {
  const auto o = ParseOptions(Words("download --all --meter-port /a --meter-port /b --library l.sqlite -q"), enUS);
  EXPECT_TRUE(o.all);
  EXPECT_EQ(o.meterPorts, (std::vector<std::string>{"/a", "/b"}));
  EXPECT_EQ(o.library, "l.sqlite");
  EXPECT_TRUE(ParseOptions(Words("download --all"), enUS).all);
}

TEST(DownloadAllOptions, RefusesWhatIsForOneMeterOrAFile) {
  struct TCase {
    const char* line;
    const char* says;
  };
  const TCase cases[] = {
      {"download --all -o a.tarn2", "-o FILE is for one meter"},
      {"download --all -o -", "-o FILE is for one meter"},
      {"download --all --port p", "--port does not go with it"},
      {"download --all --no-library", "would keep nothing"},
      {"download --all --merge", "--merge and --keep-partial"},
      {"download --all --keep-partial", "--merge and --keep-partial"},
      {"show a.tarn2 --all", "--all is for download"},
  };
  // Each refusal must name the option that does not fit with --all.
  for (const TCase& c : cases) EXPECT_NE(UsageError(c.line).find(c.says), std::string::npos) << c.line;
  EXPECT_NE(UsageError("download --all -o a.tarn2", ruRU).find("только в библиотеку"), std::string::npos);
  // Without --all a download still needs its port and file.
  EXPECT_NE(UsageError("download -o a.tarn2").find("--port"), std::string::npos);
  EXPECT_NE(UsageError("download --port p").find("-o FILE"), std::string::npos);
}

TEST(LibraryOptions, OperatorOfDownloadsAndImports) {
  for (const char* line : {"download --port p -o a.tarn2 --operator Anna", "download --all --operator Anna",
                           "library import a.tarn2 --operator Anna", "report a --format txt -o r --operator Anna"}) {
    // In every form --operator sets operatorGiven and fills details.Operator.
    const auto o = ParseOptions(Words(line), enUS);
    EXPECT_TRUE(o.operatorGiven) << line;
    EXPECT_EQ(o.details.Operator, u"Anna") << line;
  }
  for (const char* line :
       {"show a --operator x", "library query --operator x", "library list sites --operator x", "stats a --operator x"})
    EXPECT_NE(UsageError(line).find("--operator is for"), std::string::npos) << line;
}

TEST(LibraryOptions, GoalRanges) {
  struct TCase {
    const char* text;
    std::optional<double> min, max;
  };
  const TCase good[] = {
      {"8..12", 8, 12},       {"..18", std::nullopt, 18}, {"6..", 6, std::nullopt},
      {"8.5..8.5", 8.5, 8.5}, {" 2 .. 3 ", 2, 3},         {"-1..0", -1, 0},
  };
  // A bound left out is nullopt, equal bounds are allowed, and spaces around the numbers and dots
  // are ignored.
  for (const TCase& c : good) {
    const TGoalRange r = GoalRangeOption(c.text, enUS);
    EXPECT_EQ(r.Min, c.min) << c.text;
    EXPECT_EQ(r.Max, c.max) << c.text;
  }
  struct TBad {
    const char* text;
    const char* says;
  };
  // 1e999 lies outside the range of double and is refused like text. A comma as the decimal mark
  // and a third bound are refused as well.
  const TBad bad[] = {
      {"5..2", "min is above max"},     {"..", "neither bound"},        {"12", "expects MIN..MAX"},
      {"a..4", "expects MIN..MAX"},     {"8,5..9", "expects MIN..MAX"}, {"1..2..3", "expects MIN..MAX"},
      {"1e999..2", "expects MIN..MAX"}, {"", "expects MIN..MAX"},
  };
  for (const TBad& c : bad) {
    try {
      GoalRangeOption(c.text, enUS);
      ADD_FAILURE() << c.text << " accepted";
    } catch (const TUsageError& e) {
      EXPECT_NE(e.message.find(c.says), std::string::npos) << c.text << ": " << e.message;
    }
  }
  try {
    GoalRangeOption("5..2", ruRU);
    ADD_FAILURE();
  } catch (const TUsageError& e) {
    EXPECT_NE(e.message.find("минимум больше максимума"), std::string::npos) << e.message;
  }
}

TEST(LibraryOptions, SitesAndPoints) {
  const auto s = ParseOptions(Words("library site --site S --address A --customer C --notes n1 --notes n2"), enUS);
  EXPECT_EQ(s.address, "A");
  EXPECT_TRUE(s.customerGiven && s.notesGiven);
  EXPECT_EQ(s.details.Notes, u"n1\nn2");
  // The goal is stored as text here and is checked later by GoalRangeOption; the next list shows
  // that a reversed range is still refused.
  EXPECT_EQ(ParseOptions(Words("library point --site S --point P --goal 8..12"), enUS).goal, "8..12");
  EXPECT_TRUE(ParseOptions(Words("library point --site S --point P --no-goal"), enUS).noGoal);
  EXPECT_EQ(ParseOptions(Words("library list points --site S"), enUS).site, "S");
  for (const char* line : {
           "library site",                                  // no site
           "library site --site S --point P",               // a site has no point
           "library site --site S --goal 1..2",             // goals are the point's
           "library point --site S",                        // no point
           "library point --point P",                       // no site
           "library point --site S --point P --goal 5..2",  // min above max
           "library point --site S --point P --goal 1..2 --no-goal",
           "library point --site S --point P --address A",  // details are the site's
           "library list points",                           // whose points?
           "library list sites --site S",                   // sites are all listed
           "library query --no-goal", "report a --format txt -o r --address A", "stats a --goal 1..2",
           "export a -o b --format csv --customer C",  // a customer is for report and site
       })
    EXPECT_THROW(ParseOptions(Words(line), enUS), TUsageError) << line;
  // --customer and --notes are accepted for report, unlike for export.
  EXPECT_NO_THROW(ParseOptions(Words("report a --format txt -o r --customer C --notes N"), enUS));
}

}  // namespace
}  // namespace tarn2::cli
