// TARN-2.Connect: the desktop companion of the TARN-2 moisture meter.
#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <cstdlib>
#include <memory>

#include "app/FirstPaint.h"
#include "app/FontWarmup.h"
#include "app/General.h"
#include "app/InstanceRequests.h"
#include "app/StartOptions.h"
#include "archive/NumberText.h"
#include "base/AtomicFile.h"
#include "config/Config.h"
#include "library/LibraryFile.h"
#include "qt/InstanceChannel.h"
#include "qt/PortList.h"
#include "qt/PortWatch.h"
#include "qt/TerminationSignals.h"
#include "ui/Dialogs.h"
#include "ui/LangForm.h"
#include "ui/LazyIconStyle.h"
#include "ui/TranslateForm.h"

int main(int argc, char* argv[]) {
  if (const auto status = tarn2::AnswerWithoutWindow(argc, argv)) return *status;
  tarn2::TFontWarmup fonts;  // overlaps the connection to the display
  QApplication app(argc, argv);
  fonts.Wait();
  // Before any window: the bars' overflow icons are made when drawn.
  QApplication::setStyle(new tarn2::TLazyIconStyle(QApplication::style()->name()));
  // The application's title. It is not set as the display name as well: Qt
  // appends a display name to every window title, which would say it twice
  // in "TARN-2.Connect - file.tarn2" and cut the language chooser's caption.
  QApplication::setApplicationName(QStringLiteral("TARN-2.Connect"));
  // Task bars find the menu entry, and its icon, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("example.quorvel.tarn2connect"));
  // The menu bar stays in the window, as designed. Asking the session bus
  // for a desktop-wide menu bar also held up the window's first showing.
  QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  tarn2::SetDecimalSeparator(QLocale().decimalPoint().at(0).unicode());

  tarn2::TQtDialogs dialogs;
  QWidget* mainWindow = nullptr;
  TMainFormEnv env;
  env.documents = tarn2::TextPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString());
  env.dialogs = &dialogs;
  env.libraryFile = tarn2::DefaultLibraryFile(tarn2::DataFolder(env.documents));
  if (const char* named = std::getenv("TARN2_LIBRARY"); named && *named) env.libraryVariable = named;
  env.translateSink = [&mainWindow](std::u16string_view message) { tarn2::MessageBoxSink(mainWindow)(message); };
  env.listPorts = tarn2::ListSerialDevices;
  env.chooseLanguage = [] {
    tarn2::TLanguageForm chooser;
    chooser.exec();
    return chooser.Lang;
  };
  const tarn2::TStartRequest start = tarn2::ParseStartArguments(QApplication::arguments());
  env.meterPorts = start.meterPorts;
  env.archiveFile = start.archiveFile;
  // One window per user and data folder: a window already running takes
  // the file (or only comes to the front) and this start ends. One that
  // does not answer in time gets a window beside it rather than nothing.
  std::unique_ptr<tarn2::TInstanceChannel> channel;
  if (!start.ownWindow) {
    const QString name =
        tarn2::InstanceChannelName(QString::fromStdString(tarn2::PathText(tarn2::DataFolder(env.documents))));
    channel = std::make_unique<tarn2::TInstanceChannel>(name);
    if (!channel->Listen()) {
      if (tarn2::TInstanceChannel::HandOver(name, start.HandOverFile())) return 0;
      channel.reset();
    }
  }
  env.watchPorts = [paths = env.meterPorts](QObject* owner, std::function<void()> onChange) {
    auto* watch = new tarn2::TPortWatch(std::move(onChange), {.paths = paths}, owner);
    if (watch->Source() != tarn2::TPortWatch::TSource::None) return true;
    delete watch;
    return false;
  };

  // Files handed over wait here until the window has started: the first
  // run's language question comes before the window, and a file taken
  // meanwhile must not be lost.
  TMainForm* window = nullptr;
  bool started = false;
  tarn2::TInstanceRequests requests(
      {.busy =
           [&started] { return !started || QApplication::activeModalWidget() || QApplication::activePopupWidget(); },
       .raise =
           [&window] {
             if (!window) return;
             if (window->isMinimized()) window->showNormal();
             window->raise();
             window->activateWindow();
           },
       .open = [&window](const QStringList& files) { window->OpenArchiveFiles(files); }});
  if (channel)
    QObject::connect(channel.get(), &tarn2::TInstanceChannel::Received, &requests, &tarn2::TInstanceRequests::Take);

  TMainForm form(std::move(env));
  mainWindow = &form;
  window = &form;
  // A termination signal never waits for a person: no box is shown from
  // then on, what can be written is written and the program ends, within
  // seconds whatever still runs.
  tarn2::CallOnTerminationRequest(&form, [&form, &dialogs](int signal) {
    dialogs.Silence();
    tarn2::EndProcessAfter(10, signal);
    form.EndOnSignal(signal, tarn2::SignalName(signal));
  });
  form.show();
  // Once the window is on screen (or has had a second for it), and inside
  // the event loop, so that closing the window during the start-up scan
  // ends the program.
  tarn2::AfterFirstPaint(&form, 1000, [&form, &started] {
    form.Start();
    started = true;
  });
  return QApplication::exec();
}
