#pragma once
// A made report for the painting and preview tests: Russian texts, record i
// numbered 1000 + i with the humidity "i.5", and a material that HTML must
// escape.
#include <string>

#include "base/Utf.h"
#include "printout/ReportDataSet.h"

namespace tarn2::report::test {

inline TPreparedReport SampleReport(int rows) {
  TPreparedReport r;
  r.title = u"Измеренные значения влажности";
  r.dateLine = u"( отчет создан 13.12.2026, 10:15:00)";
  r.titles = {u"Дата", u"Время", u"№", u"Материал", u"Влажность, %", u"Датчик", u"Измерений"};
  for (int i = 0; i < rows; ++i)
    r.rows.push_back({u"13.12.2026", u"10:15", FromAscii(std::to_string(1000 + i)), u"Сосна & <ель>",
                      FromAscii(std::to_string(i) + ".5"), u"Зондовый", u"3"});
  return r;
}

}  // namespace tarn2::report::test
