#include "app/General.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("TARN-2.Connect"));
  resize(800, 600);
}
