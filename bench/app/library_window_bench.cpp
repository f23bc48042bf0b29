// The Library window on a large library, in the main window started on it
// ($TARN2_LIBRARY), and the main window opening the same results as a file:
//   library_window_bench library N MATERIAL   searches for a part (MATERIAL),
//       then for all N, and opens all of them in the table
//   library_window_bench file N ARCHIVE       opens ARCHIVE (N results)
// For each step it prints the time until the results are shown and the
// longest the window's event loop went without turning meanwhile (a timer
// that should tick every few milliseconds: a long gap is a frozen window),
// and at the end the peak memory the results added, per result:
//   STEP <name> <ms> ms stall <ms> ms rows <n> peak <MB> MB
//   MEMORY <bytes per result> B peak <MB> MB before <MB> MB
// bench/suite/47-library-window.sh runs both and compares them.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "BenchWindow.h"
#include "app/LibraryWindow.h"
#include "config/Config.h"
#include "library/LibraryFile.h"
#include "support/MainFormAccess.h"
#include "ui/StringGridView.h"

namespace tarn2::bench {
namespace {

using test::Child;
using test::FormAccess;

// The process's peak resident memory, in kB.
long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Runs events until done() holds (at most 10 minutes), timing it and the
// longest gap between the ticks of a 5 ms timer meanwhile.
struct TStep {
  double ms = 0, stall = 0;
};
TStep Until(const std::function<void()>& start, const std::function<bool()>& done) {
  constexpr int kTick = 5;
  QElapsedTimer clock, sinceTick;
  double stall = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    stall = std::max(stall, double(sinceTick.nsecsElapsed()) / 1e6 - kTick);
    sinceTick.restart();
  });
  ticker.start(kTick);
  clock.start();
  sinceTick.start();
  start();
  // What start() itself held the loop up for counts too.
  stall = std::max(stall, double(sinceTick.nsecsElapsed()) / 1e6 - kTick);
  while (!done() && clock.elapsed() < 600000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // Drawn: what the answer asked to be painted is painted.
  QCoreApplication::processEvents();
  stall = std::max(stall, double(sinceTick.nsecsElapsed()) / 1e6 - kTick);
  return {double(clock.nsecsElapsed()) / 1e6, std::max(0.0, stall)};
}

void Print(const char* name, const TStep& s, size_t rows) {
  std::printf("STEP %s %.1f ms stall %.1f ms rows %zu peak %.1f MB\n", name, s.ms, s.stall, rows, PeakKb() / 1024.0);
  std::fflush(stdout);
}

void Memory(long before, size_t n) {
  const long peak = PeakKb();
  std::printf("MEMORY %.0f B peak %.1f MB before %.1f MB\n", double(peak - before) * 1024 / double(n), peak / 1024.0,
              before / 1024.0);
}

int Library(size_t n, const QString& material) {
  TBenchEnv env;
  TMainFormEnv formEnv = env.Env();
  formEnv.libraryFile = DefaultLibraryFile(DataFolder(formEnv.documents));
  TMainForm form(formEnv);
  form.resize(1024, 700);
  form.show();
  WaitExposed(form);
  Child<QAction>(form, "ActionLibrary")->trigger();
  TLibraryWindow* window = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* l = qobject_cast<TLibraryWindow*>(top)) window = l;
  if (!window || !WaitExposed(*window)) {
    std::fprintf(stderr, "library_window_bench: no Library window\n");
    return 1;
  }
  const long before = PeakKb();
  auto* found = Child<QTableView>(*window, "LibraryFound");
  const auto search = [&](const char* name, const QString& byMaterial, size_t expected) {
    Child<QLineEdit>(*window, "LibraryMaterial")->setText(byMaterial);
    const TStep s = Until([&] { window->Search(); }, [&] { return !window->Searching(); });
    Print(name, s, size_t(found->model()->rowCount()));
    if (expected && size_t(found->model()->rowCount()) != expected) {
      std::fprintf(stderr, "library_window_bench: %s found %d, not %zu: %s\n", name, found->model()->rowCount(),
                   expected, window->Note().toLocal8Bit().constData());
      return false;
    }
    return found->model()->rowCount() > 0;
  };
  if (!search("search-part", material, 0) || !search("search-all", {}, n)) return 1;
  auto* grid = Child<TStringGridView>(form, "BasicGrid");
  const TStep open = Until([&] { Child<QPushButton>(*window, "LibraryOpenInTable")->click(); },
                           [&] { return FormAccess::DeviceLink(form) && grid->RowCount() > 1; });
  const size_t held = FormAccess::DeviceLink(form) ? FormAccess::DeviceLink(form)->Store().size() : 0;
  Print("open-in-table", open, held);
  if (held != n) {
    std::fprintf(stderr, "library_window_bench: the table holds %zu results, not %zu\n", held, n);
    return 1;
  }
  Memory(before, n);
  return 0;
}

int File(size_t n, const QString& file) {
  TBenchEnv env;
  TMainForm form(env.Env());
  form.resize(1024, 700);
  form.show();
  WaitExposed(form);
  const long before = PeakKb();
  auto* grid = Child<TStringGridView>(form, "BasicGrid");
  env.dialogs.File(file);
  const TStep open = Until([&] { Child<QAction>(form, "ActionOpen")->trigger(); },
                           [&] { return FormAccess::DeviceLink(form) && grid->RowCount() > 1; });
  const size_t held = FormAccess::DeviceLink(form) ? FormAccess::DeviceLink(form)->Store().size() : 0;
  Print("open-file", open, held);
  if (held != n) {
    std::fprintf(stderr, "library_window_bench: the file opened %zu results, not %zu\n", held, n);
    return 1;
  }
  Memory(before, n);
  return 0;
}

}  // namespace
}  // namespace tarn2::bench

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 4 || (std::strcmp(argv[1], "library") != 0 && std::strcmp(argv[1], "file") != 0)) {
    std::fprintf(stderr, "usage: library_window_bench library N MATERIAL | file N ARCHIVE\n");
    return 2;
  }
  const size_t n = std::strtoull(argv[2], nullptr, 10);
  const QString arg = QString::fromLocal8Bit(argv[3]);
  return std::strcmp(argv[1], "library") == 0 ? tarn2::bench::Library(n, arg) : tarn2::bench::File(n, arg);
}
