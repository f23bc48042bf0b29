#pragma once
// The first-run language chooser: a small tool window with two radio
// buttons. The start-up shows it modally and reads Lang afterwards.
#include <QDialog>
#include <cstdint>

class QRadioButton;

namespace tarn2 {

class TLanguageForm : public QDialog {
  Q_OBJECT

 public:
  explicit TLanguageForm(QWidget* parent = nullptr);

  // The answer as a TLang value: 0 Russian, 1 English. Closing the window
  // without a choice leaves the initial Russian.
  int32_t Lang = 0;

  QRadioButton* sRadioButton1;  // "Русский"
  QRadioButton* sRadioButton2;  // "English"

  // Shared by both buttons: take the checked one and close.
  void sRadioButton1Click();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace tarn2
