#include "archive/ResultExport.h"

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
      Result(0x1A, -15, "\xC4\xF3\xE1", u"plain"),                  // moisture, planar, count 3, "Дуб"
      Result(0x07, 32767, "ignored", u"two\r\nlines, \"quoted\""),  // graduation, built-in, count 0
      Result(0x00, 1000, "a,b", u"tab\there\\"),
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
            "2024-05-17T13:45:30\t42\tГрадуировка\t\t327.67\tВстроенный\t0\ttwo\\r\\nlines, \"quoted\"\n"
            "2024-05-17T13:45:30\t42\tВлажность\ta,b\t100.0\tЗондовый\t0\ttab\\there\\\\\n");
}

}  // namespace
}  // namespace tarn2
