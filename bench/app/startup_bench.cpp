// Start of the main window to its first showing (construct, show, process
// events until the window is exposed), against a program that shows one
// empty QMainWindow. The counter "vs_empty_window" is the ratio of the two
// times, measured alternately in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <chrono>
#include <memory>

#include "BenchWindow.h"

namespace tarn2::bench {
namespace {

using TClock = std::chrono::steady_clock;

// What one window leaves behind is cleared before the next is timed.
void Settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The parts of the main window's start, for finding where its time goes.
void BM_MainFormConstructOnly(benchmark::State& state) {
  TBenchEnv env;
  for (auto _ : state) {
    const auto t0 = TClock::now();
    auto form = std::make_unique<TMainForm>(env.Env());
    state.SetIterationTime(std::chrono::duration<double>(TClock::now() - t0).count());
    form.reset();
    Settle();
  }
}
BENCHMARK(BM_MainFormConstructOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

double ShowMainForm(TBenchEnv& env) {
  const auto t0 = TClock::now();
  auto form = std::make_unique<TMainForm>(env.Env());
  form->show();
  WaitExposed(*form);
  const double s = std::chrono::duration<double>(TClock::now() - t0).count();
  form.reset();  // writes the configuration: not part of the start
  Settle();
  return s;
}

double ShowEmptyWindow() {
  const auto t0 = TClock::now();
  auto w = std::make_unique<QMainWindow>();
  w->show();
  WaitExposed(*w);
  const double s = std::chrono::duration<double>(TClock::now() - t0).count();
  w.reset();
  Settle();
  return s;
}

void BM_MainFormFirstShow(benchmark::State& state) {
  TBenchEnv env(int(state.range(0)));
  double formTotal = 0, emptyTotal = 0;
  for (auto _ : state) {
    const double s = ShowMainForm(env);
    state.SetIterationTime(s);
    formTotal += s;
    emptyTotal += ShowEmptyWindow();
  }
  state.counters["vs_empty_window"] = formTotal / emptyTotal;
  state.SetLabel(state.range(0) ? "English" : "Russian");
}
BENCHMARK(BM_MainFormFirstShow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EmptyWindowFirstShow(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(ShowEmptyWindow());
}
BENCHMARK(BM_EmptyWindowFirstShow)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarn2::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("TARN-2.Connect"));
  {
    // The process's one-off costs (fonts, style, icons) stay out of the
    // figures: one window of each kind is shown first.
    tarn2::bench::TBenchEnv env;
    tarn2::bench::ShowMainForm(env);
    tarn2::bench::ShowEmptyWindow();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
