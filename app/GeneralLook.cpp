// The main window's About, help and theme commands.
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include "app/AboutBox.h"
#include "app/General.h"
#include "app/Help.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"
#include "ui/Themes.h"

using namespace tarn2;

void TMainForm::CreateLook() {
  if (!env_.openUrl) env_.openUrl = DesktopOpener();
  if (env_.programDir.isEmpty()) env_.programDir = QCoreApplication::applicationDirPath();
  sSkinManager1 = new TSkinManager(this);
  sSkinManager1->setObjectName(QStringLiteral("sSkinManager1"));
  sSkinSelector1 = new TSkinSelector(this);
  sSkinSelector1->setObjectName(QStringLiteral("sSkinSelector1"));
  connect(sSkinSelector1, &TSkinSelector::Change, this, [this](const QString& name) { sSkinSelector1Change(name); });
  connect(ActionAbout, &QAction::triggered, this, [this] { ActionAboutExecute(); });
  connect(ActionSetSkin, &QAction::triggered, this, [this] { ActionSetSkinExecute(); });
}

// An unknown theme name keeps the default, and the default is written back.
void TMainForm::ApplySkin() {
  Config.Skin = sSkinManager1->Apply(QString::fromStdString(Config.Skin), Config.SkinEnable).toStdString();
}

// The box is made when first asked for: the window shows sooner without it.
void TMainForm::ActionAboutExecute() {
  if (!AboutBox) {
    TAboutBoxEnv about;
    about.translateSink = env_.translateSink;
    about.openUrl = env_.openUrl;
    about.dialogs = env_.dialogs;
    AboutBox = new TAboutBox(std::move(about), this);
  }
  AboutBox->SetLanguage(Config.Lang);
  AboutBox->exec();
}

// The list drops down under the menu the command sits in.
void TMainForm::ActionSetSkinExecute() {
  QMenuBar* bar = menuBar();
  const QPoint at = bar->mapToGlobal(bar->actionGeometry(smParams->menuAction()).bottomLeft());
  sSkinSelector1->Popup(at, QString::fromStdString(Config.Skin));
}

// With theming off the name is kept for the file and the plain look stays:
// only the configuration switches theming.
void TMainForm::sSkinSelector1Change(const QString& name) {
  Config.Skin = sSkinManager1->Apply(name, Config.SkinEnable).toStdString();
  FormResize();  // the progress bar follows the status bar's new height
}

void TMainForm::ActionHelpExecute() {
  const QUrl help = HelpUrl(env_.programDir, Config.Lang);
  if (help.isEmpty() || env_.openUrl(help)) return;
  env_.dialogs->Information(this, ToQString(msg::NoBrowserForManual[Config.Lang]) +
                                      QDir::toNativeSeparators(help.toLocalFile()));
}
