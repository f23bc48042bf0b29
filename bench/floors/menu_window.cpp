// A reference for the window's start, beside its floor: the empty main
// window with the program's menu bar, the least a window that shows text
// draws. The time it adds to the floor is the start-up of text itself
// (the font configuration, the font database, the first font), which the
// empty floor never pays. With --fonts-ahead it reads the font
// configuration on a thread while it connects to the display, as the
// program does: the least any window with text can start in here.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <cstring>
#include <optional>

#include "app/FontWarmup.h"

int main(int argc, char* argv[]) {
  std::optional<tarn2::TFontWarmup> fonts;
  if (argc > 1 && std::strcmp(argv[1], "--fonts-ahead") == 0) fonts.emplace();
  QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);  // as the program
  QApplication app(argc, argv);
  if (fonts) fonts->Wait();
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Menu bar window"));
  for (const char16_t* title : {u"Файл", u"Правка", u"Прибор", u"Анализ", u"Параметры", u"Справка"})
    w.menuBar()->addMenu(QString::fromUtf16(title));
  w.resize(800, 562);
  w.show();
  return QApplication::exec();
}
