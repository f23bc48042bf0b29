#include "archive/ResultExport.h"
#include "archive/CommentText.h"
#include "base/Utf.h"

#include <gtest/gtest.h>

namespace tarn2 {
namespace {

TArchResult Result(uint8_t flags, int16_t data, const char* cp1251Name, std::u16string comment) {
  TArchResult a;
  a.data.Num = 42;
  a.data.datetime = 769268730;  // 2024-05-17 13:45:30
  a.data.flags = flags;
  a.data.data = data;
  for (size_t i = 0; cp1251Name[i] && i < a.data.MatName.size(); ++i) a.data.MatName[i] = uint8_t(cp1251Name[i]);
  a.Comment = std::move(comment);
  return a;
}

TEST(ResultExport, CsvQuotesOnlyWhereNeededAndTsvEscapes) {
  const std::vector<TArchResult> results = {
      Result(0x1A, -15, "\xC4\xF3\xE1", u"plain"),  // moisture, planar, count 3, "Дуб"
      Result(0x07, 32767, "ignored",
             CommentFromLines({u"two", u"lines, \"quoted\""})),  // graduation, built-in, count 0
      Result(0x00, 1000, "a,b", CommentFromLines({u"tab\there\\"})),
  };
  const std::string csv = ExportResults(results, TExportFormat::Csv, enUS);
  EXPECT_EQ(csv,
            "datetime,number,kind,material,value,sensor,count,comment\r\n"
            "2024-05-17T13:45:30,42,Humidity,Дуб,-1.5,Planar,3,plain\r\n"
            "2024-05-17T13:45:30,42,Graduation,,327.67,Built-in,0,\"two\r\nlines, \"\"quoted\"\"\"\r\n"
            "2024-05-17T13:45:30,42,Humidity,\"a,b\",100.0,Sonde,0,tab\there\\\r\n");
  const std::string tsv = ExportResults(results, TExportFormat::Tsv, ruRU);
  EXPECT_EQ(tsv,
            "datetime\tnumber\tkind\tmaterial\tvalue\tsensor\tcount\tcomment\n"
            "2024-05-17T13:45:30\t42\tВлажность\tДуб\t-1.5\tПланарный\t3\tplain\n"
            "2024-05-17T13:45:30\t42\tГрадуировка\t\t327.67\tВстроенный\t0\ttwo\\nlines, \"quoted\"\n"
            "2024-05-17T13:45:30\t42\tВлажность\ta,b\t100.0\tЗондовый\t0\ttab\\there\\\\\n");
}

TEST(ResultExport, CsvInEachLocaleStyle) {
  const std::vector<TArchResult> store = {
      Result(0x1A, -15, "\xC4\xF3\xE1", u"a;b"),                        // moisture, planar, count 3, "Дуб"
      Result(0x07, 1234, "ignored", CommentFromLines({u"1,5 \"x\""})),  // graduation, built-in, count 0
      Result(0x00, 1000, "a,b", u""),
  };
  const std::vector<size_t> rows = {2, 0, 1};
  EXPECT_EQ(ExportCsv(store, rows, CsvStyleFor(u',', true), ruRU),
            "\xEF\xBB\xBF"
            "datetime;number;kind;material;value;sensor;count;comment\r\n"
            "2024-05-17T13:45:30;42;Влажность;a,b;100,0;Зондовый;0;\r\n"
            "2024-05-17T13:45:30;42;Влажность;Дуб;-1,5;Планарный;3;\"a;b\"\r\n"
            "2024-05-17T13:45:30;42;Градуировка;;12,34;Встроенный;0;\"1,5 \"\"x\"\"\"\r\n");
  EXPECT_EQ(ExportCsv(store, {1}, CsvStyleFor(u'.', false), enUS),
            "datetime,number,kind,material,value,sensor,count,comment\r\n"
            "2024-05-17T13:45:30,42,Graduation,,12.34,Built-in,0,\"1,5 \"\"x\"\"\"\r\n");
  // The default style over every row is the plain export, byte for byte.
  EXPECT_EQ(ExportCsv(store, {0, 1, 2}, TCsvStyle{}, ruRU), ExportResults(store, TExportFormat::Csv, ruRU));
  EXPECT_EQ(ExportCsv(store, {}, TCsvStyle{}, enUS), "datetime,number,kind,material,value,sensor,count,comment\r\n");
  // A separator that is also the decimal one cannot leave a value unquoted.
  EXPECT_EQ(ExportCsv(store, {0}, TCsvStyle{',', ',', false}, enUS),
            "datetime,number,kind,material,value,sensor,count,comment\r\n"
            "2024-05-17T13:45:30,42,Humidity,Дуб,\"-1,5\",Planar,3,a;b\r\n");
}

// The comment reads as the comment box shows it: its lines, not the
// archive's text form with its apostrophes, unless that form is asked for.
TEST(ResultExport, CommentLinesAsTyped) {
  const std::u16string comment = CommentFromLines({u"north wall", u"it's wet", u"x"});
  const std::vector<TArchResult> store = {Result(0x00, 1000, "Oak", comment)};
  EXPECT_EQ(ExportCsv(store, {0}, CsvStyleFor(u',', false), enUS),
            "datetime;number;kind;material;value;sensor;count;comment\r\n"
            "2024-05-17T13:45:30;42;Humidity;Oak;100,0;Sonde;0;\"north wall\r\nit's wet\r\nx\"\r\n");
  EXPECT_EQ(ExportTsv(store, {0}, enUS).substr(ExportTsv(store, {}, enUS).size()),
            "2024-05-17T13:45:30\t42\tHumidity\tOak\t100.0\tSonde\t0\tnorth wall\\nit's wet\\nx\n");
  TCsvStyle stored = CsvStyleFor(u',', false);
  stored.CommentLines = false;
  EXPECT_NE(ExportCsv(store, {0}, stored, enUS).find(ToUtf8(comment)), std::string::npos);
}

// Each text cell as a spreadsheet will read it: what would start a formula
// gets an apostrophe first, numbers and ordinary texts stay as typed.
TEST(ResultExport, CellsThatWouldBeFormulasAreGuarded) {
  struct Case {
    std::vector<std::u16string> lines;  // the comment as typed
    const char* csv;                    // its cell in CSV
    const char* tsv;                    // and in TSV
  } cases[] = {
      {{u"plain comment"}, "plain comment", "plain comment"},
      {{u"first", u"second"}, "\"first\r\nsecond\"", "first\\nsecond"},
      {{u"It's wet"}, "It's wet", "It's wet"},
      {{u"=1+2"}, "'=1+2", "'=1+2"},
      {{u"+7 912"}, "'+7 912", "'+7 912"},
      {{u"-20.0"}, "-20.0", "-20.0"},
      {{u"+5"}, "+5", "+5"},
      {{u"-"}, "'-", "'-"},
      {{u"@SUM(A1:A9)"}, "'@SUM(A1:A9)", "'@SUM(A1:A9)"},
      {{u"\t=1+2"}, "'\t=1+2", "'\\t=1+2"},
      {{u"\r=1"}, "\"'\r=1\"", "'\\r=1"},
      {{u"=HYPERLINK(\"http://x\")", u"b"}, "\"'=HYPERLINK(\"\"http://x\"\")\r\nb\"", "'=HYPERLINK(\"http://x\")\\nb"},
      {{u"a=1"}, "a=1", "a=1"},
  };
  const std::string csvHeader = ExportCsv({}, {}, TCsvStyle{}, enUS);
  const std::string tsvHeader = ExportTsv({}, {}, enUS);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    const std::vector<TArchResult> store = {Result(0x00, 1000, "Oak", CommentFromLines(c.lines))};
    EXPECT_EQ(ExportCsv(store, {0}, TCsvStyle{}, enUS).substr(csvHeader.size()),
              std::string("2024-05-17T13:45:30,42,Humidity,Oak,100.0,Sonde,0,") + c.csv + "\r\n");
    EXPECT_EQ(ExportTsv(store, {0}, enUS).substr(tsvHeader.size()),
              std::string("2024-05-17T13:45:30\t42\tHumidity\tOak\t100.0\tSonde\t0\t") + c.tsv + "\n");
  }
  // Material names come from the meter and are guarded the same way; the
  // values themselves are numbers, negative ones too.
  const std::vector<TArchResult> store = {Result(0x00, -200, "=1+2", u""), Result(0x00, -15, "-5", u"")};
  EXPECT_EQ(ExportCsv(store, {0, 1}, CsvStyleFor(u',', false), enUS).substr(csvHeader.size()),
            "2024-05-17T13:45:30;42;Humidity;'=1+2;-20,0;Sonde;0;\r\n"
            "2024-05-17T13:45:30;42;Humidity;-5;-1,5;Sonde;0;\r\n");
}

// Texts kept from one line for the next (dates, names) are those of each line alone.
TEST(ResultExport, RepeatedTextsStayTheSameOverManyResults) {
  std::vector<TArchResult> store;
  for (int i = 0; i < 300; ++i) {
    TArchResult a = Result(uint8_t((i % 2) | ((i % 4) << 1)), int16_t(i * 7 - 900), i % 3 ? "Oak" : "A\"b", {});
    a.data.datetime = 769268730u + uint32_t(i) * 40000u;
    if (i % 3 == 2) a.data.MatName[5] = 'z';  // after the NUL: the same name
    store.push_back(a);
  }
  const std::string header = "datetime,number,kind,material,value,sensor,count,comment\r\n";
  std::string expected = header;
  for (const TArchResult& a : store) expected += ExportResults({a}, TExportFormat::Csv, enUS).substr(header.size());
  EXPECT_EQ(ExportResults(store, TExportFormat::Csv, enUS), expected);
}

}  // namespace
}  // namespace tarn2
