#include "ui/LangForm.h"

#include <algorithm>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tarn2 {

TLanguageForm::TLanguageForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("LanguageForm"));
  // Both languages at once: the chooser is shown before one is known and is
  // never translated. It keeps the application font (the designed Tahoma is
  // not found on every system).
  setWindowTitle(QStringLiteral("Язык/Language"));
  // Wide enough for the whole caption beside the title bar's icon and
  // buttons, about a title height wide each; some window managers draw
  // minimise and maximise buttons whatever the window asks, and a bold title.
  QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
  titleFont.setBold(true);
  const QFontMetrics title(titleFont);
  setFixedSize(std::max(130, title.horizontalAdvance(windowTitle()) + 5 * title.height() + 32), 56);

  sRadioButton1 = new QRadioButton(QStringLiteral("Русский"), this);
  sRadioButton1->setObjectName(QStringLiteral("sRadioButton1"));
  sRadioButton2 = new QRadioButton(QStringLiteral("English"), this);
  sRadioButton2->setObjectName(QStringLiteral("sRadioButton2"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 6, 12, 6);
  layout->setSpacing(4);
  // At their own width: a radio button takes clicks on its mark and text only.
  layout->addWidget(sRadioButton1, 0, Qt::AlignLeft);
  layout->addWidget(sRadioButton2, 0, Qt::AlignLeft);

  // clicked, not toggled: moving the focus between the buttons with the
  // keyboard must not close the window; Space or a mouse click does.
  connect(sRadioButton1, &QRadioButton::clicked, this, &TLanguageForm::sRadioButton1Click);
  connect(sRadioButton2, &QRadioButton::clicked, this, &TLanguageForm::sRadioButton1Click);
}

void TLanguageForm::sRadioButton1Click() {
  Lang = 0;
  if (sRadioButton2->isChecked()) Lang = 1;
  accept();
}

void TLanguageForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the screen the window opens on, not on a parent.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

}  // namespace tarn2
