#pragma once
// The About window: product name, version line, the maker's notice and its
// contacts, with the e-mail and web addresses as links. Created once, hidden,
// by the main window, switched to its language and shown modally by the
// About command.
#include <QDate>
#include <QDialog>
#include <QLocale>
#include <cstdint>

#include "i18n/Lang.h"
#include "i18n/trans.h"
#include "ui/UrlOpener.h"

class QFrame;
class QLabel;
class QPushButton;

namespace tarn2 {

class IDialogs;
class TLinkLabel;

// The version text and build date compiled into the program.
QString ReadFileVersion();
QDate ReadBuildDate();
// The date as the system writes it short, or as the language does when the
// system's form would name a month in another language.
QString DateInLanguage(const QLocale& system, QDate date, TLang lang);

struct TAboutBoxEnv {
  TTranslateSink translateSink;
  TUrlOpener openUrl;  // empty: the desktop's handler
  IDialogs* dialogs = nullptr;  // tells of a link no program opened
  // What the version line shows; the build's own by default.
  QString version = ReadFileVersion();
  QDate buildDate = ReadBuildDate();
  QLocale locale;  // its short date format writes the date
};

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(TAboutBoxEnv env, QWidget* parent = nullptr);

  void SetLanguage(int32_t value);
  int32_t Language() const { return CurLang; }

  // Fills the version line; runs on every showing.
  void FormShow();
  // Opens a link, or says that no program could.
  void OpenLink(const QUrl& url);
  // Shared by the three e-mail links; sender is the clicked one.
  void LabelEMailClick(const QLabel* sender);
  void LabelWWWClick();

  // "1.0.1.13 от 30.06.2023" / "1.0.1.13, 30.06.2023".
  QString VersionLine(int32_t lang) const;
  // The window's size for its texts as they stand.
  void Fit();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TAboutBoxEnv env_;
  int32_t CurLang = 0;

  QFrame* Panel1 = nullptr;
  QWidget* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Version = nullptr;
  QLabel* LabelNotice = nullptr;
  QLabel* LabelFax = nullptr;
  QLabel* Comments = nullptr;
  QLabel* LabelMulti = nullptr;
  QLabel* LabelMulti2 = nullptr;
  QLabel* LabelSite = nullptr;
  TLinkLabel* LabelWWW = nullptr;
  QLabel* LabelInfo = nullptr;
  TLinkLabel* LabelEMail = nullptr;
  QLabel* LabelTech = nullptr;
  TLinkLabel* LabelEMailTech = nullptr;
  QLabel* LabelService = nullptr;
  TLinkLabel* LabelEMailService = nullptr;
  QPushButton* OKButton = nullptr;
};

}  // namespace tarn2
