/*
 * Tests the three field writers. AppendCsvField quotes a field, doubling its quotes, when it holds
 * the given separator, a quote or a line break, or when blankEnds is set and the field starts or
 * ends with a blank or tab; otherwise it appends the field bare. AppendTsvField escapes tab, CR,
 * LF and backslash with backslashes. NeedsFormulaGuard flags cells that a spreadsheet may take as
 * a formula.
 */
#include "archive/CsvField.h"

#include <gtest/gtest.h>

namespace tarn2 {
namespace {

TEST(CsvField, QuotesOnlyWhatAReaderWouldSplit) {
  const struct {
    std::string_view field;
    char separator;
    bool blankEnds;
    std::string_view out;
  } cases[] = {
      {"Oak", ',', false, "Oak"},
      {"", ',', false, ""},
      {"a,b", ',', false, "\"a,b\""},
      {"a,b", ';', false, "a,b"},  // a comma is no separator in a semicolon file
      {"a;b", ';', false, "\"a;b\""},
      {"say \"hi\"", ',', false, "\"say \"\"hi\"\"\""},
      {"two\r\nlines", ',', false, "\"two\r\nlines\""},
      {"lf\nonly", ',', false, "\"lf\nonly\""},
      {" pine ", ',', false, " pine "},
      {" pine", ',', true, "\" pine\""},
      {"pine\t", ',', true, "\"pine\t\""},
      {"pine", ',', true, "pine"},
      {" \"x\"", ',', true, "\" \"\"x\"\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field));
    std::string out = "lead,";  // appended, never replaced
    AppendCsvField(out, c.field, c.separator, c.blankEnds);
    EXPECT_EQ(out, "lead," + std::string(c.out));
  }
}

TEST(CsvField, TsvEscapesWhatWouldBreakAColumnOrLine) {
  std::string out;
  AppendTsvField(out, "a\tb\nc\rd\\e");
  EXPECT_EQ(out, "a\\tb\\nc\\rd\\\\e");
}

TEST(CsvField, FormulaGuardSparesPlainNumbers) {
  const struct {
    std::string_view cell;
    bool guard;
  } cases[] = {
      {"=1+2", true}, {"+5", false},  {"-20.0", false}, {"-1,5", false}, {"-", true},       {"+", true},
      {"-1.", true},  {"@SUM", true}, {"\tx", true},    {"\rx", true},  {"-1.2.3", true}, {"plain", false},
      {"", false},    {"1+2", false},
  };
  // A leading =, @, tab or CR is guarded. A leading sign is spared only before a well-formed
  // number: "-1,5" and "+5" pass, while "-", "-1." and "-1.2.3" are guarded.
  for (const auto& c : cases) EXPECT_EQ(NeedsFormulaGuard(c.cell), c.guard) << c.cell;
}

}  // namespace
}  // namespace tarn2
