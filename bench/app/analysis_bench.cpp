// The analysis views over 65,535 moisture results of three materials, in the
// main window opened on a file of them:
//  - the chart window filled with all of them (series built, first paint),
//    and one zoom step (repainted), against the result table filled with the
//    same results (fill, column fit, paint) in the same run;
//  - a filter applied from the filter bar (rows picked, table refilled and
//    fitted, painted), and the rows picked alone against a bare pass that
//    reads one field of every result.
// Interleaved, best of five each; prints RATIO and FIGURE lines.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "BenchWindow.h"
#include "app/ChartForm.h"
#include "app/ResultPlot.h"
#include "app/ShownRows.h"
#include "archive/GridFit.h"
#include "qt/QtComPort.h"
#include "support/MainFormAccess.h"
#include "ui/StringGridView.h"

namespace tarn2::bench {
namespace {

using test::Child;
using test::FormAccess;

constexpr int kResults = 65535;
constexpr int kRounds = 5;

double Ms(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Settle() { QCoreApplication::processEvents(); }

// A file of the results, newest first as the meter's archive comes.
QString WriteFile(const QString& folder) {
  auto link = TTarn2Base::Create(std::make_unique<TQtComPort>());
  const char* const names[] = {"Oak", "Pine", "Birch"};
  for (int i = 0; i < kResults; ++i) {
    TArchResult a;
    a.data.Num = uint16_t(kResults - i);
    a.data.Idx = uint16_t(kResults - i);
    a.data.datetime = 760000000u - uint32_t(i) * 600u;
    a.data.data = int16_t(80 + (i * 7919) % 400);
    a.data.flags = uint8_t(((i % 4) << 1) | ((1 + i % 9) << 3));
    const char* n = names[i % 3];
    std::copy(n, n + std::strlen(n), a.data.MatName.begin());
    if (i % 8 == 0) a.Comment = u"wet corner";
    link->Store().Append(std::move(a));
  }
  const QString file = folder + QStringLiteral("/bench.tarn2");
  link->SaveToFile(file.toStdString());
  return file;
}

void Ratio(const char* label, double t, double floor, double goal, const char* what) {
  std::printf("RATIO %s %.2fx goal <= %.1fx  (%s: %.1f ms vs floor %.1f ms)\n", label, t / floor, goal, what, t, floor);
}

int Run() {
  TBenchEnv env;
  const QString file = WriteFile(env.documents.path());
  TMainForm form(env.Env());
  form.resize(1024, 700);
  form.show();
  WaitExposed(form);
  env.dialogs.File(file);
  Child<QAction>(form, "ActionOpen")->trigger();
  Settle();
  const std::shared_ptr<ITarn2> link = FormAccess::DeviceLink(form);
  auto* grid = Child<TStringGridView>(form, "BasicGrid");
  if (!link || grid->RowCount() != kResults + 1) {
    std::fprintf(stderr, "analysis_bench: the file did not open whole\n");
    return 1;
  }
  Child<QAction>(form, "ActionChart")->trigger();
  auto* chart = Child<TChartForm>(form, "ChartForm");
  chart->resize(1000, 700);
  WaitExposed(*chart);
  std::vector<size_t> all(kResults);
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;

  double table = 1e300, fill = 1e300, zoom = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    table = std::min(table, Ms([&] {
                       link->UpdateResultGrid(0, *grid);
                       FitGridColumns(*grid);
                       grid->viewport()->repaint();
                     }));
    chart->SetResults(nullptr, 0, {});
    Settle();
    fill = std::min(fill, Ms([&] {
                      chart->SetResults(link, 0, all);
                      chart->View()->repaint();
                    }));
    if (chart->Points() != size_t(kResults)) {
      std::fprintf(stderr, "analysis_bench: the chart holds %zu points\n", chart->Points());
      return 1;
    }
    zoom = std::min(zoom, Ms([&] {
                      chart->View()->ZoomAbout(chart->View()->PlotArea().center(), 1);
                      chart->View()->repaint();
                    }));
    chart->ResetZoom();
    Settle();
  }
  Ratio("chart_fill_65535", fill, table, 2.0, "chart window filled with 65,535 points and painted vs the table");
  Ratio("chart_zoom_step_65535", zoom, table, 1.0, "one wheel step of zoom, repainted, vs filling the table");
  std::printf(
      "FIGURE chart_fill_65535 %.1f ms\nFIGURE chart_zoom_step_65535 %.1f ms\nFIGURE table_fill_65535 %.1f ms\n", fill,
      zoom, table);

  // The filter bar: the sensor choice refills the table at once.
  chart->hide();
  auto* sensor = Child<QComboBox>(form, "FilterSensor");
  double window = 1e300, pick = 1e300, bare = 1e300;
  TResultFilter f;
  f.Material = u"Pine";
  f.Text = u"WET";
  for (int round = 0; round < kRounds; ++round) {
    sensor->setCurrentIndex(0);
    Settle();
    window = std::min(window, Ms([&] {
                        sensor->setCurrentIndex(1 + round % 4);
                        grid->viewport()->repaint();
                      }));
    size_t shown = 0;
    pick = std::min(pick, Ms([&] { shown = TShownRows::Make(link->Store().Results(), 0, f, ruRU).Count(); }));
    volatile size_t sink = 0;
    bare = std::min(bare, Ms([&] {
                      size_t n = 0;
                      for (const TArchResult& a : link->Store()) n += a.data.Sensor() == 1;
                      sink = n;
                    }));
    (void)sink;
    if (shown == 0) return 1;
  }
  std::printf("FIGURE filter_window_65535 %.1f ms\n", window);
  std::printf("FIGURE filter_rows_65535 %.2f ms\n", pick);
  Ratio("filter_rows_65535", pick, bare, 20.0,
        "rows picked by material and comment text vs a bare pass over one field of every result");
  return 0;
}

}  // namespace
}  // namespace tarn2::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return tarn2::bench::Run();
}
