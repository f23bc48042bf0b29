/*
 * Builds the window's theme manager and theme chooser, and routes each pick from the chooser back
 * through the manager. Both ApplySkin and a pick store in the configuration the name that Apply
 * returns, not the name asked for. The About box is made on first use and given the current
 * language on each opening; SetLanguage reaches it only once it exists. Help opens the manual for
 * the window's language. If the opener fails, the user is told the manual's local path.
 */
#include "app/LookCommands.h"

#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/AboutBox.h"
#include "app/Help.h"
#include "app/MainFormEnv.h"
#include "app/WindowSettings.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"
#include "ui/Themes.h"

namespace tarn2 {

TLookCommands::TLookCommands(const TWindowParts& parts, const QMenu* themeMenu, QObject* parent)
    : QObject(parent), parts_(parts), themeMenu_(themeMenu) {
  sSkinManager1 = new TSkinManager(parts_.window);
  sSkinManager1->setObjectName(QStringLiteral("sSkinManager1"));
  sSkinSelector1 = new TSkinSelector(parts_.window);
  sSkinSelector1->setObjectName(QStringLiteral("sSkinSelector1"));
  connect(sSkinSelector1, &TSkinSelector::Change, this, [this](const QString& name) { sSkinSelector1Change(name); });
}

void TLookCommands::ApplySkin() {
  TConfig& config = parts_.Config();
  config.Skin = sSkinManager1->Apply(QString::fromStdString(config.Skin), config.SkinEnable).toStdString();
}

void TLookCommands::About() {
  if (!aboutBox_) {
    TAboutBoxEnv about;
    about.translateSink = parts_.env->translateSink;
    about.openUrl = parts_.env->openUrl;
    about.dialogs = parts_.env->dialogs;
    aboutBox_ = new TAboutBox(std::move(about), parts_.window);
  }
  aboutBox_->SetLanguage(parts_.Lang());
  aboutBox_->exec();
}

void TLookCommands::SetLanguage(TLang lang) {
  if (aboutBox_) aboutBox_->SetLanguage(lang);
}

void TLookCommands::SetSkin() {
  QMenuBar* bar = parts_.window->menuBar();
  // The list drops down from the bottom-left corner of the theme menu's title in the menu bar,
  // mapped to screen coordinates, with the configured name passed in.
  const QPoint at = bar->mapToGlobal(bar->actionGeometry(themeMenu_->menuAction()).bottomLeft());
  sSkinSelector1->Popup(at, QString::fromStdString(parts_.Config().Skin));
}

// With theming off the name is kept for the file and the plain look stays:
// only the configuration switches theming.
void TLookCommands::sSkinSelector1Change(const QString& name) {
  TConfig& config = parts_.Config();
  config.Skin = sSkinManager1->Apply(name, config.SkinEnable).toStdString();
  parts_.Relayout();  // the progress bar follows the status bar's new height
}

void TLookCommands::Help() {
  const TLang lang = parts_.Lang();
  const QUrl help = HelpUrl(parts_.env->programDir, lang);
  // An empty URL returns with no message; the notice appears only when the opener returns false.
  if (help.isEmpty() || parts_.env->openUrl(help)) return;
  parts_.Dialogs().Information(parts_.window, ToQString(msg::NoBrowserForManual[lang]) +
                                                  QDir::toNativeSeparators(help.toLocalFile()));
}

}  // namespace tarn2
