// A reference for the window's start, beside its floor: the empty main
// window with the program's menu bar, the least a window that shows text
// draws. The time it adds to the floor is the start-up of text itself
// (the font configuration, the font database, the first font), which the
// empty floor never pays.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
  QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);  // as the program
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Menu bar window"));
  for (const char16_t* title : {u"Файл", u"Правка", u"Прибор", u"Анализ", u"Параметры", u"Справка"})
    w.menuBar()->addMenu(QString::fromUtf16(title));
  w.resize(800, 562);
  w.show();
  return QApplication::exec();
}
