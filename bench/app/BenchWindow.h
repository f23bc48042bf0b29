#pragma once
// What the window benchmarks share: a documents folder with a configuration
// file (so the first-run chooser never shows), silent dialogs, and waiting
// until a window is on screen.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include "app/General.h"
#include "support/ScriptedDialogs.h"

namespace tarn2::bench {

struct TBenchEnv {
  QTemporaryDir documents;
  TScriptedDialogs dialogs;

  explicit TBenchEnv(int lang = 0) {
    const QString folder = documents.path() + QStringLiteral("/Quorvel/TARN2");
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/TARN5.ini"));
    if (f.open(QIODevice::WriteOnly)) f.write("[Settings]\r\nLanguage=" + QByteArray::number(lang) + "\r\n");
  }
  TMainFormEnv Env() {
    TMainFormEnv env;
    env.documents = documents.path().toStdString();
    env.dialogs = &dialogs;
    env.translateSink = [](std::u16string_view) {};
    env.chooseLanguage = [] { return 0; };
    return env;
  }
};

// Events are processed until the window is exposed (at most 5 s).
inline bool WaitExposed(QWidget& w) {
  QElapsedTimer t;
  t.start();
  while (!(w.windowHandle() && w.windowHandle()->isExposed())) {
    if (t.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QCoreApplication::processEvents();
  return true;
}

}  // namespace tarn2::bench
