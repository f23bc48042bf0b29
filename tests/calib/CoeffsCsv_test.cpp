/*
 * Checks the coefficient CSV and the names text file. CoeffsToCsv writes the held materials of
 * every group and sensor, and ApplyCoeffsCsv reads rows back into a TMatCoeffs only when the whole
 * text has no problem. Otherwise it returns problems that CsvProblemText and CsvProblemLines turn
 * into text in the chosen language. NamesFromText reads exactly 20 names in the meter's code page,
 * and LongNameWarnings reports names that will be cut.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "base/Utf.h"
#include "calib/CalibChecks.h"
#include "calib/CalibCompare.h"
#include "calib/CoeffsCsv.h"

namespace tarn2 {
namespace {

using namespace std::string_literals;

// The counts add up to 47 materials per sensor. The values are small, positive and differ by
// index, so any exchange of coefficients shows.
TMatCoeffs Meter() {
  TMatCoeffs c{};
  const int counts[5] = {15, 13, 3, 14, 2};
  for (int g = 0; g < kCoeffGroups; ++g) {
    c[size_t(g)].count = counts[g];
    for (size_t i = 0; i < c[size_t(g)].coeffs.size(); ++i) c[size_t(g)].coeffs[i] = 1e-4f * float(i + 1) / 3.0f;
  }
  return c;
}

TMatNames Names() {
  TMatNames n{};
  // The first name holds a comma and the second holds quotes, which forces CSV quoting and the
  // doubling of quotes.
  std::memcpy(n.Entry(0), "Mix, dry", 8);
  std::memcpy(n.Entry(1), "\"Q\"", 3);
  return n;
}

std::string Lines(std::initializer_list<const char*> rows) {
  // Every test text starts with the one header that ApplyCoeffsCsv accepts.
  std::string s = "group,sensor,material,name,c0,c1,c2,c3\n";
  for (const char* r : rows) s += std::string(r) + "\n";
  return s;
}

TEST(CoeffsCsv, EveryHeldValueReadsBackExactly) {
  TMatCoeffs meter = Meter();
  // The smallest denormal and −0 check that the written text reads back bit for bit.
  meter[4].At(1, 3, 3) = std::numeric_limits<float>::denorm_min();
  meter[4].At(0, 0, 0) = -0.0f;
  const std::string csv = CoeffsToCsv(meter, Names(), enUS);
  // Header, then 4 sensors x (15 + 13 + 3 + 14 + 2) materials.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 4 * 47);
  // Group 0 material 0 is named Birch, not with the TMatNames entry. The entries from Names()
  // appear in group 4 rows.
  EXPECT_TRUE(csv.starts_with("group,sensor,material,name,c0,c1,c2,c3\n0,0,0,Birch,"));
  EXPECT_NE(csv.find("\n4,0,0,\"Mix, dry\",-0,"), std::string::npos);
  EXPECT_NE(csv.find("\n4,0,1,\"\"\"Q\"\"\","), std::string::npos);

  // Written over other values of editable pairs; read-only ones must match.
  TMatCoeffs other = meter;
  // These two values are overwritten by the CSV, so after the apply other must equal meter again.
  // A changed read-only value would instead be refused.
  other[1].At(0, 1, 0) = 5;
  other[4].At(1, 3, 3) = 0;
  // An empty list of problems means the CSV was applied.
  EXPECT_TRUE(ApplyCoeffsCsv(csv, other).empty());
  EXPECT_EQ(other, meter);

  // CR LF line ends and a byte order mark are read as well.
  std::string crlf = "\xEF\xBB\xBF";
  // Each '\n' becomes "\r\n" after a byte order mark.
  for (char ch : csv) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  TMatCoeffs again = meter;
  EXPECT_TRUE(ApplyCoeffsCsv(crlf, again).empty());
  EXPECT_EQ(again, meter);
}

TEST(CoeffsCsv, RowsLeftOutKeepTheMetersValues) {
  TMatCoeffs c = Meter();
  const TMatCoeffs before = c;
  ASSERT_TRUE(
      ApplyCoeffsCsv(Lines({"0,1,0,Birch,0.000212,0.00649,0.000255,0", "4,3,1,,1,2,3,-4e-05"}), c).empty());
  EXPECT_EQ(c[0].At(0, 1, 1), 0.00649f);
  EXPECT_EQ(c[4].At(1, 3, 3), -4e-05f);
  // Putting back the eight changed values must restore before exactly, which proves that no other
  // value moved.
  c[0].At(0, 1, 0) = before[0].At(0, 1, 0);
  c[0].At(0, 1, 1) = before[0].At(0, 1, 1);
  c[0].At(0, 1, 2) = before[0].At(0, 1, 2);
  c[0].At(0, 1, 3) = before[0].At(0, 1, 3);
  for (int j = 0; j < 4; ++j) c[4].At(1, 3, j) = before[4].At(1, 3, j);
  EXPECT_EQ(c, before);
}

// Any problem leaves every value as it was and names the line.
TEST(CoeffsCsv, ProblemsChangeNothing) {
  const TMatCoeffs meter = Meter();
  struct Case {
    const char* name;
    std::string csv;
    std::u16string problem;
  } cases[] = {
      {"no header", "0,1,0,Birch,1,2,3,4\n", u"Line 1: the header must be group,sensor,material,name,c0,c1,c2,c3"},
      {"empty", "", u"Line 1: the header must be group,sensor,material,name,c0,c1,c2,c3"},
      {"a field short", Lines({"0,1,0,Birch,1,2,3"}), u"Line 2: 8 fields are needed, there are 7"},
      {"material past the count", Lines({"4,0,2,x,1,2,3,4"}),
       u"Line 2: the meter has no such group, sensor or material"},
      {"no such group", Lines({"5,0,0,x,1,2,3,4"}), u"Line 2: the meter has no such group, sensor or material"},
      {"negative sensor", Lines({"0,-1,0,x,1,2,3,4"}), u"Line 2: the meter has no such group, sensor or material"},
      {"decimal comma", Lines({"0,1,0,x,1,\"2,5\",3,4"}), u"Line 2: not a number: 2,5"},
      {"too large for a float", Lines({"0,1,0,x,1e39,2,3,4"}), u"Line 2: not a number: 1e39"},
      {"nan", Lines({"0,1,0,x,nan,2,3,4"}), u"Line 2: not a finite number: nan"},
      {"infinity", Lines({"0,1,0,x,1,inf,3,4"}), u"Line 2: not a finite number: inf"},
      {"minus infinity", Lines({"0,1,0,x,1,2,3,-inf"}), u"Line 2: not a finite number: -inf"},
      {"upper-case nan", Lines({"0,1,0,x,1,2,NAN,4"}), u"Line 2: not a finite number: NAN"},
      {"twice", Lines({"0,1,0,x,1,2,3,4", "0,1,0,x,1,2,3,4"}),
       u"Line 3: this group, sensor and material were given already on line 2"},
      {"read-only pair changed", Lines({"0,0,0,Birch,1,0,0,0"}),
       u"Line 2: the coefficients of this group and sensor are read-only and cannot be changed"},
      {"good rows with a bad one", Lines({"0,1,0,x,1,2,3,4", "3,1,0,x,9,9,9,9"}),
       u"Line 3: the coefficients of this group and sensor are read-only and cannot be changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMatCoeffs coeffs = meter;
    const auto problems = ApplyCoeffsCsv(c.csv, coeffs);
    // Every case yields exactly one problem, and coeffs must stay equal to meter.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(ToUtf8(CsvProblemText(problems[0], enUS)), ToUtf8(c.problem));
    EXPECT_EQ(coeffs, meter);
  }
}

// A file of garbage lists its first few problems and counts the rest.
TEST(CoeffsCsv, ManyProblemsAreCountedNotAllListed) {
  const TMatCoeffs meter = Meter();
  std::string csv = std::string(kCoeffsCsvHeader) + "\n";
  for (int i = 0; i < 1000; ++i) csv += "x\n";
  TMatCoeffs coeffs = meter;
  const auto problems = ApplyCoeffsCsv(csv, coeffs);
  ASSERT_EQ(problems.size(), 1000u);
  EXPECT_EQ(problems[999], (TCsvProblem{1001, TCsvFault::FieldCount, u"1"}));
  const std::vector<std::u16string> lines = CsvProblemLines(problems, enUS);
  ASSERT_EQ(lines.size(), kShownProblems + 1);
  EXPECT_EQ(ToUtf8(lines[0]), "Line 2: 8 fields are needed, there are 1");
  EXPECT_EQ(ToUtf8(lines[kShownProblems - 1]), "Line 11: 8 fields are needed, there are 1");
  EXPECT_EQ(ToUtf8(lines.back()), "... and 990 more");
  EXPECT_EQ(ToUtf8(CsvProblemLines(problems, ruRU).back()), "... и еще 990");
  EXPECT_EQ(coeffs, meter);
}

TEST(CoeffsCsv, ReadOnlyRowsMayRepeatTheHeldValues) {
  TMatCoeffs c = Meter();
  c[0].At(0, 0, 1) = -0.0f;
  const TMatCoeffs before = c;
  std::string row = "0,0,0,Birch";
  // ExactFloat gives text that reads back to the same float. The held −0 is given as a plain "0".
  for (int j = 0; j < 4; ++j) row += "," + (j == 1 ? std::string("0") : ExactFloat(c[0].At(0, 0, j)));
  ASSERT_TRUE(ApplyCoeffsCsv(Lines({row.c_str()}), c).empty());
  // A read-only row that matches by value is accepted, and the held bits, here −0, are kept.
  EXPECT_TRUE(std::signbit(c[0].At(0, 0, 1))) << "a plain 0 keeps the meter's -0";
  EXPECT_EQ(c, before);
}

TEST(NamesFile, TwentyLinesMakeTheNames) {
  struct Case {
    const char* name;
    std::string text;
    std::u16string problem;
  } cases[] = {
      {"last break", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\n", u""},
      {"no last break", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt", u""},
      {"CR LF and a mark",
       "\xEF\xBB\xBF"
       "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk\r\nl\r\nm\r\nn\r\no\r\np\r\nq\r\nr\r\ns\r\nt\r\n",
       u""},
      {"nineteen", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\n",
       u"The file must hold 20 names, one a line; it holds 19."},
      {"an empty line more", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\n\n",
       u"The file must hold 20 names, one a line; it holds 21."},
      // What the meter's code page cannot hold is refused, never changed.
      {"a character outside the code page", "a\nb\nСосна 🌲\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\n",
       u"Line 3: the meter's code page (Windows-1251) has no character \"🌲\" (U+1F332)"},
      {"CJK", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\n木材\n",
       u"Line 20: the meter's code page (Windows-1251) has no character \"木\" (U+6728)"},
      {"invalid UTF-8", "a\nb\nc\nd\n\xD0\xA1\xFFx\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\n",
       u"Line 5: not UTF-8 text"},
      {"embedded NUL", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\0u\n"s,
       u"Line 20: holds a NUL character (U+0000)"},
      {"a question mark is a character of its own", "a?\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\n",
       u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::u16string> names;
    // At most one problem is returned. A missing last line break is accepted, while an empty line
    // at the end counts as a 21st name.
    const auto problems = NamesFromText(c.text, names);
    // The "a?" case shows that a real '?' in the text is accepted, while a character the code page
    // lacks is refused.
    EXPECT_EQ(ToUtf8(problems.empty() ? u"" : CsvProblemText(problems.front(), enUS)), ToUtf8(c.problem));
    EXPECT_LE(problems.size(), 1u);
    if (c.problem.empty()) {
      ASSERT_EQ(names.size(), 20u);
      // Only the first character is checked because the first name may be "a?".
      EXPECT_EQ(names[0].front(), u'a');
      EXPECT_EQ(names[19], u"t");
    }
  }
}

TEST(NamesFile, LongNamesAreTold) {
  std::vector<std::u16string> names(20, u"short");
  names[2] = u"Материал с очень длинным именем";  // 31 letters
  // 24 one-byte characters exactly fill the limit and give no warning.
  names[3] = std::u16string(24, u'x');
  // Names are numbered from 1, so index 2 is "Name 3". Each Cyrillic letter is one byte in the
  // code page, so 31 letters are cut to their first 24.
  const auto w = LongNameWarnings(names, enUS);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(ToUtf8(w[0]), "Name 3 is longer than 24 bytes and is cut to Материал с очень длинным");
}

}  // namespace
}  // namespace tarn2
