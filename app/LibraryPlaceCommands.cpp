/*
 * Sets and changes where the window's library lives. The constructor installs AskPassword on the
 * window's library, so a server's password prompt comes through here. ApplySaved applies the kept
 * choice at start. Choose runs the place dialog and hands its result to Apply, which stores the
 * choice, moves the library, rebuilds the library windows and may warn about a network share.
 * While the environment variable names the library, the choice is stored but the place is left as
 * it is.
 */
#include "app/LibraryPlaceCommands.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>

#include "app/FeedTexts.h"
#include "app/LibraryCommands.h"
#include "app/LibraryOpen.h"
#include "app/LibraryPlaceDialog.h"
#include "app/MainFormEnv.h"
#include "app/WindowLibrary.h"
#include "app/WindowSettings.h"
#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "i18n/LibraryPlaceTexts.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"

namespace tarn2 {

TLibraryPlaceCommands::TLibraryPlaceCommands(const TWindowParts& parts, TLibraryCommands& windows,
                                             std::function<bool()> busy, QObject* parent)
    : QObject(parent), parts_(parts), windows_(windows), busy_(std::move(busy)) {
  if (!parts_.library) return;
  // The library calls back here whenever a server wants a password.
  parts_.library->SetPasswordAsker([this](const std::string& shown) { return AskPassword(shown); });
}

TLibraryPlaceCommands::~TLibraryPlaceCommands() = default;

TLibraryPlaceDialog* TLibraryPlaceCommands::Dialog() const { return dialog_; }

// A password box over the dialog while it is open, else over the window.
std::optional<std::string> TLibraryPlaceCommands::AskPassword(const std::string& shown) {
  // An asker supplied by the environment takes the place of the box.
  if (parts_.env->askPassword) return parts_.env->askPassword(shown);
  const TLang lang = parts_.Lang();
  std::u16string text(msg::LibPlacePasswordAsk[lang]);
  text.replace(text.find(u"%1"), 2, FromUtf8(shown));
  bool ok = false;
  QWidget* parent = dialog_ ? static_cast<QWidget*>(dialog_) : parts_.window;
  const QString given = QInputDialog::getText(parent, ToQString(msg::LibPlacePasswordTitle[lang]), ToQString(text),
                                              QLineEdit::Password, {}, &ok);
  // Cancel and an empty entry both mean no password.
  if (!ok || given.isEmpty()) return std::nullopt;
  return given.toStdString();
}

std::filesystem::path TLibraryPlaceCommands::DataFile() const {
  // Without the variable the window's own default is the data folder's file.
  if (parts_.env->libraryVariable.empty()) return parts_.env->libraryFile;
  return parts_.settings->DataFolder() / "library.sqlite";
}

void TLibraryPlaceCommands::ApplySaved() {
  if (!parts_.library || !parts_.env->libraryVariable.empty()) return;
  const std::filesystem::path place = ChosenLibraryPlace(parts_.Config().Library, DataFile());
  // Compared first, so that an unchanged place does not reopen the library.
  if (place != parts_.library->File()) parts_.library->SetPlace(place);
}

void TLibraryPlaceCommands::Choose() {
  const TLang lang = parts_.Lang();
  // A place change is refused while a download or an import is writing to the library.
  if (busy_ && busy_()) {
    parts_.SetStatus(msg::ImportBusy[lang]);
    return;
  }
  TLibraryPlaceDialog::TEnv env;
  env.dataFile = DataFile();
  env.variable = parts_.env->libraryVariable;
  env.dialogs = parts_.env->dialogs;
  env.folder = parts_.settings->DialogFolder();
  env.askPassword = [this](const std::string& shown) { return AskPassword(shown); };
  if (parts_.library) env.password = parts_.library->Password();
  TLibraryPlaceDialog dialog(std::move(env), parts_.Config().Library, lang, parts_.window);
  // dialog_ points at the stack dialog only while exec runs, so password boxes raised during that
  // time sit over the dialog.
  dialog_ = &dialog;
  const bool chosen = dialog.exec() == QDialog::Accepted;
  dialog_ = nullptr;
  if (!chosen) return;
  // A download may have started while the dialog was open.
  if (busy_ && busy_()) {
    parts_.SetStatus(msg::ImportBusy[lang]);
    return;
  }
  Apply(dialog.Choice(), dialog.Password());
}

void TLibraryPlaceCommands::Apply(const TLibraryChoice& choice, const std::string& password) {
  // The choice goes into the config before the early return, so it is kept even while the variable
  // decides the place.
  parts_.Config().Library = choice;
  if (!parts_.library || !parts_.env->libraryVariable.empty()) return;
  parts_.library->SetPlace(ChosenLibraryPlace(choice, DataFile()), password);
  // The windows are rebuilt after SetPlace, so they read the new place.
  windows_.PlaceChanged();
  parts_.SetStatus(msg::LibPlaceNow[parts_.Lang()] + FromUtf8(parts_.library->ShownName()));
  WarnShare();
}

void TLibraryPlaceCommands::WarnShare() {
  if (!parts_.library) return;
  // An empty warning means there is nothing to say; a non-empty one goes to both the status bar
  // and a box.
  const std::u16string warning = parts_.library->TakeShareWarning(parts_.Lang());
  if (warning.empty()) return;
  parts_.SetStatus(warning);
  parts_.Dialogs().Information(parts_.window, ToQString(warning));
}

}  // namespace tarn2
