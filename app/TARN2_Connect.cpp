// TARN-2.Connect: the desktop companion of the TARN-2 moisture meter.
#include <QApplication>
#include <QLocale>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "app/General.h"
#include "archive/NumberText.h"
#include "i18n/LangForm.h"
#include "i18n/TranslateForm.h"
#include "qt/PortList.h"
#include "ui/Dialogs.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char c = 1;
  (void)!::write(signalPipe[1], &c, 1);
}

// SIGTERM and SIGINT close the main window as "Exit" does, so the
// configuration is written.
void CloseOnSignals(QWidget* window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, window);
  QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
    char c;
    (void)!::read(signalPipe[0], &c, 1);
    window->close();
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TARN-2.Connect"));
  QApplication::setApplicationDisplayName(QStringLiteral("TARN-2.Connect"));
  tarn2::SetDecimalSeparator(QLocale().decimalPoint().at(0).unicode());

  tarn2::TQtDialogs dialogs;
  QWidget* mainWindow = nullptr;
  TMainFormEnv env;
  env.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  env.dialogs = &dialogs;
  env.translateSink = [&mainWindow](std::u16string_view message) { tarn2::MessageBoxSink(mainWindow)(message); };
  env.listPorts = tarn2::ListSerialDevices;
  env.chooseLanguage = [] {
    tarn2::TLanguageForm chooser;
    chooser.exec();
    return chooser.Lang;
  };
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--meter-port") && i + 1 < args.size()) {
      env.meterPorts.push_back(args[++i].toStdString());
    } else if (!args[i].startsWith(QLatin1String("--")) && env.archiveFile.isEmpty()) {
      env.archiveFile = args[i];
    }
  }

  TMainForm form(std::move(env));
  mainWindow = &form;
  CloseOnSignals(&form);
  form.show();
  // Inside the event loop, so that closing the window during the start-up
  // scan ends the program.
  QTimer::singleShot(0, &form, [&form] { form.Start(); });
  return QApplication::exec();
}
