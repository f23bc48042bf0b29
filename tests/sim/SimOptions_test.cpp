/*
 * Checks the simulator's command-line handling: ParseSimOptions defaults, each option in both the
 * "--name value" and "--name=value" forms, the usage errors it refuses with a message, and that
 * SimUsage mentions every option. SetUpMeter is then checked to build a TMeterSim from parsed
 * options, either generating records from results, seed and value range or loading an archive
 * file.
 */
#include "sim/SimOptions.h"

#include <gtest/gtest.h>

#include "sim/SimArchive.h"

namespace tarn2 {
namespace {

TEST(SimOptions, DefaultsWithoutArguments) {
  TSimOptions o;
  std::string error;
  ASSERT_TRUE(ParseSimOptions({}, o, error)) << error;
  EXPECT_EQ(o.Results, 100u);
  EXPECT_EQ(o.Seed, 1u);
  EXPECT_EQ(o.Serial, 0x0805);
  EXPECT_EQ(o.Chunk, 50);
  EXPECT_TRUE(o.Archive.empty());
  // No flag is set by default, and neither the unplug count nor the first index is given.
  EXPECT_FALSE(o.Cut || o.Line.Noise || o.Silent || o.Log || o.Help);
  EXPECT_FALSE(o.UnplugAfter.has_value());
  EXPECT_FALSE(o.FirstIdx.has_value());
  EXPECT_EQ(o.Values, TSimValues::Plausible);
}

TEST(SimOptions, ParsesEveryOption) {
  TSimOptions o;
  std::string error;
  // One call with every option; values sit at their upper limits, 65535 results and a chunk of
  // 1638, and the serial's hex digits may mix case.
  ASSERT_TRUE(ParseSimOptions(
      {"--results", "65535",        "--seed=9",     "--serial", "0x1FfF", "--chunk",        "1638", "--first-idx",
       "65535",     "--cut",        "--noise",      "--silent", "--log",  "--unplug-after", "3",    "--corrupt-writes",
       "2",         "--full-range", "--save-goals", "g.csv",    "--help"},
      o, error))
      << error;
  EXPECT_EQ(o.Results, 65535u);
  EXPECT_EQ(o.Seed, 9u);
  EXPECT_EQ(o.Serial, 0x1FFF);
  EXPECT_EQ(o.Chunk, 1638);
  EXPECT_EQ(o.FirstIdx, 65535);
  EXPECT_TRUE(o.Cut && o.Line.Noise && o.Silent && o.Log && o.Help);
  EXPECT_EQ(o.UnplugAfter, 3u);
  EXPECT_EQ(o.CorruptWrites, 2u);
  EXPECT_EQ(o.Values, TSimValues::FullRange);
  EXPECT_EQ(o.SaveGoals, "g.csv");

  // Parsing again into the same object; --serial=2053 is the decimal form of 0x0805, and a path
  // with a space stays one argument.
  ASSERT_TRUE(
      ParseSimOptions({"--serial=2053", "--archive", "a b.tarn2", "--unplug-after=0", "--save", "t.tarn2"}, o, error))
      << error;
  EXPECT_EQ(o.Save, "t.tarn2");
  EXPECT_EQ(o.Serial, 0x0805);
  EXPECT_EQ(o.Archive, "a b.tarn2");
  EXPECT_EQ(o.UnplugAfter, 0u);
}

TEST(SimOptions, UsageErrors) {
  // Refused: values past their limits (65536 results, serial 0x10000, a chunk outside 1 to 1638),
  // a leading sign, trailing text, empty or missing values, a value given to a plain flag, unknown
  // or dashless words, a zero corruption count, and --results or --full-range together with
  // --archive.
  const std::vector<std::vector<std::string>> cases = {
      {"--results", "65536"},
      {"--results", "-1"},
      {"--results", "+5"},
      {"--results"},
      {"--results", "12x"},
      {"--results", ""},
      {"--serial", "0x10000"},
      {"--serial", "0x"},
      {"--chunk", "0"},
      {"--chunk", "1639"},
      {"--seed", "abc"},
      {"--cut=1"},
      {"--archive", ""},
      {"--save"},
      {"--bogus"},
      {"results"},
      {"--unplug-after", "x"},
      {"--corrupt-writes", "0"},
      {"--corrupt-writes"},
      {"--results", "5", "--archive", "f.tarn2"},
      {"--full-range", "--archive", "f.tarn2"},
      {"--full-range=yes"},
      {"--save-goals"},
      {"--save-goals="},
  };
  for (const auto& args : cases) {
    TSimOptions o;
    std::string error;
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    // Each failure must also give a message; the joined arguments name the failing case.
    EXPECT_FALSE(ParseSimOptions(args, o, error)) << joined;
    EXPECT_FALSE(error.empty()) << joined;
  }
}

TEST(SimOptions, UsageNamesEveryOption) {
  const std::string usage = SimUsage();
  for (const char* name :
       {"--results", "--seed", "--serial", "--chunk", "--archive", "--cut", "--noise", "--silent", "--unplug-after",
        "--corrupt-writes", "--log", "--save", "--save-goals", "--full-range", "--help"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
}

TEST(SimOptions, SetsUpTheMeterFromTheOptions) {
  TSimOptions o;
  std::string error;
  ASSERT_TRUE(ParseSimOptions(
      {"--results", "20", "--seed", "4", "--serial", "0x0A01", "--chunk", "7", "--corrupt-writes", "5"}, o, error));
  TMeterSim m;
  std::vector<std::string> warnings;
  ASSERT_TRUE(SetUpMeter(o, m, error, warnings)) << error;
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(m.Info.SerialNumber, 0x0A01);
  EXPECT_EQ(m.RecordsPerChunk(), 7);
  EXPECT_EQ(m.CorruptWrite, 5u);
  EXPECT_EQ(m.Archive(), GenerateArchive(20, 4, TSimValues::Plausible));
  // The same results and seed with --full-range must yield the FullRange records instead.
  ASSERT_TRUE(ParseSimOptions({"--results", "20", "--seed", "4", "--full-range"}, o, error));
  ASSERT_TRUE(SetUpMeter(o, m, error, warnings)) << error;
  EXPECT_EQ(m.Archive(), GenerateArchive(20, 4, TSimValues::FullRange));

  // A missing archive parses but fails at set-up, with the error naming the file.
  ASSERT_TRUE(ParseSimOptions({"--archive", "/nonexistent/x.tarn2"}, o, error));
  EXPECT_FALSE(SetUpMeter(o, m, error, warnings));
  EXPECT_NE(error.find("x.tarn2"), std::string::npos) << error;
}

}  // namespace
}  // namespace tarn2
