// The printed report of 65,535 rows: laid out and exported to PDF and to
// text, each against a floor in the same run (the same cell texts painted
// by a bare drawText loop on a QPdfWriter, and written by fprintf), and the
// time until the preview has painted its first page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>

#include "base/Utf.h"
#include "report/ReportPainter.h"
#include "support/ScriptedDialogs.h"
#include "ui/ReportPreview.h"

using namespace tarn2;
using namespace tarn2::report;

namespace {

constexpr int kRows = 65535;

const TPreparedReport& Report() {
  static const TPreparedReport r = [] {
    TPreparedReport made;
    made.title = u"Измеренные значения влажности";
    made.dateLine = u"( отчет создан 13.12.2026, 10:15:00)";
    made.titles = {u"Дата", u"Время", u"№", u"Материал", u"Влажность, %", u"Датчик", u"Измерений"};
    for (int i = 0; i < kRows; ++i)
      made.rows.push_back({u"13.12.2026", u"10:15", FromAscii(std::to_string(i)), u"Пиломатериал хвойный",
                           FromAscii(std::to_string(i % 1000) + ".5"), u"Зондовый", u"12"});
    return made;
  }();
  return r;
}

QTemporaryDir& Dir() {
  static QTemporaryDir dir;
  return dir;
}

void BM_ReportPdf(benchmark::State& state) {
  const QString file = Dir().filePath(QStringLiteral("r.pdf"));
  for (auto _ : state) {
    const TReportLayout layout(kRows);
    if (!ExportPdf(file, Report(), layout)) state.SkipWithError("export failed");
  }
}
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same cells, painted one after another without frames,
// clipping or page layout beyond a new page every 51 rows.
void BM_PdfFloor(benchmark::State& state) {
  const QString file = Dir().filePath(QStringLiteral("floor.pdf"));
  for (auto _ : state) {
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(600);
    QPainter p(&writer);
    p.setFont(ReportFont(9, false));
    const double k = 600 / 25.4;
    int onPage = 0;
    for (const auto& row : Report().rows) {
      if (onPage == 51) {
        writer.newPage();
        onPage = 0;
      }
      double x = 10;
      for (size_t c = 0; c < row.size(); ++c) {
        p.drawText(QPointF(x * k, (30 + 5 * onPage) * k), QString::fromStdU16String(row[c]));
        x += geometry::kColumnWidths[c];
      }
      ++onPage;
    }
  }
}
BENCHMARK(BM_PdfFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReportTextFile(benchmark::State& state) {
  const QString file = Dir().filePath(QStringLiteral("r.txt"));
  for (auto _ : state) {
    const TReportLayout layout(kRows);
    if (!ExportText(file, false, Report(), layout)) state.SkipWithError("export failed");
  }
}
BENCHMARK(BM_ReportTextFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TextFloor(benchmark::State& state) {
  const std::string file = Dir().filePath(QStringLiteral("floor.txt")).toStdString();
  for (auto _ : state) {
    FILE* f = std::fopen(file.c_str(), "w");
    for (const auto& row : Report().rows) {
      for (const auto& cell : row) std::fprintf(f, "%s ", ToUtf8(cell).c_str());
      std::fputc('\n', f);
    }
    std::fclose(f);
  }
}
BENCHMARK(BM_TextFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the made report to the preview's first page painted.
void BM_FirstPreviewPage(benchmark::State& state) {
  TScriptedDialogs dialogs;
  for (auto _ : state) {
    auto* preview = new TReportPreview(Report(), dialogs, ruRU);
    preview->show();
    QApplication::processEvents();
    preview->repaint();
    state.PauseTiming();
    delete preview;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
