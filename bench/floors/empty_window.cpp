// The floor of the window's start: one empty main window of the designed size,
// started and shown the way the program shows its own.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Empty main window"));
  w.resize(800, 562);
  w.show();
  return QApplication::exec();
}
