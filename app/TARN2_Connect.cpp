#include <QApplication>

#include "app/General.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("TARN-2.Connect"));
  TMainForm form;
  form.show();
  return QApplication::exec();
}
