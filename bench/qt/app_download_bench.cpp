// A 65,535-result download from tarn2-sim into the main window, from the
// probe to the table shown, against "tarn2ctl download" of the same archive
// in the same run (counter "vs_tarn2ctl": window time / tarn2ctl time). And
// switching the table's tab back and forth with 65,535 results held.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "app/General.h"
#include "support/MainFormAccess.h"
#include "support/ScriptedDialogs.h"
#include "support/SimProcess.h"

namespace {

using tarn2::test::Child;
using tarn2::test::FormAccess;

// The full range: the widest texts, as the figures before were measured.
const QStringList kSimArgs = {QStringLiteral("--results"), QStringLiteral("65535"), QStringLiteral("--full-range")};

// The window with its own documents folder, Russian, no dialogs expected.
struct Window {
  QTemporaryDir docs;
  tarn2::TScriptedDialogs dialogs;
  std::unique_ptr<TMainForm> form;

  explicit Window(const QString& port) {
    QDir().mkpath(docs.path() + QStringLiteral("/Quorvel/TARN2"));
    QFile ini(docs.path() + QStringLiteral("/Quorvel/TARN2/TARN5.ini"));
    if (ini.open(QIODevice::WriteOnly)) ini.write("[Settings]\nLanguage=0\n");
    ini.close();
    TMainFormEnv env;
    env.documents = docs.path().toStdString();
    env.dialogs = &dialogs;
    env.meterPorts = {port.toStdString()};
    form = std::make_unique<TMainForm>(env);
    form->show();
  }
  // Seconds from Start (scan, probe, connect) to the table shown.
  double Download() {
    QElapsedTimer t;
    t.start();
    form->Start();
    // An event loop that blocks between events (QTest::qWaitFor sleeps
    // 10 ms per round, which would time itself rather than the window).
    QEventLoop loop;
    QTimer check, limit;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
      if (FormAccess::StatusText(*form).startsWith(QStringLiteral("Архив прочитан"))) loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start(1);
    limit.start(120000);
    loop.exec();
    return double(t.nsecsElapsed()) / 1e9;
  }
};

double CtlDownload() {
  tarn2::test::TSimProcess sim(QStringLiteral(TARN2_SIM_PATH), kSimArgs);
  QTemporaryDir dir;
  QElapsedTimer t;
  t.start();
  QProcess ctl;
  ctl.start(QStringLiteral(TARN2CTL_PATH), {QStringLiteral("download"), QStringLiteral("--port"), sim.Port(),
                                            QStringLiteral("-o"), dir.filePath(QStringLiteral("a.tarn2"))});
  ctl.waitForFinished(120000);
  return double(t.nsecsElapsed()) / 1e9;
}

void BM_WindowDownload65535(benchmark::State& state) {
  double window = 0, ctl = 0;
  for (auto _ : state) {
    tarn2::test::TSimProcess sim(QStringLiteral(TARN2_SIM_PATH), kSimArgs);
    Window w(sim.Port());
    const double s = w.Download();
    state.SetIterationTime(s);
    window += s;
    ctl += CtlDownload();
    if (!FormAccess::StatusText(*w.form).startsWith(QStringLiteral("Архив прочитан")))
      state.SkipWithError("the download did not finish");
  }
  state.counters["tarn2ctl_s"] = ctl / double(state.iterations());
  state.counters["vs_tarn2ctl"] = ctl > 0 ? window / ctl : 0;
}
BENCHMARK(BM_WindowDownload65535)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TabSwitch65535(benchmark::State& state) {
  tarn2::test::TSimProcess sim(QStringLiteral(TARN2_SIM_PATH), kSimArgs);
  Window w(sim.Port());
  w.Download();
  QTabBar* tabs = Child<QTabBar>(*w.form, "TabControlTable");
  for (auto _ : state) {
    tabs->setCurrentIndex(1);
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_TabSwitch65535)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
