// The main window's file commands and the editor commands.
#include <QComboBox>
#include <QFileInfo>
#include <QTimer>

#include "app/General.h"
#include "app/MeterSession.h"
#include "app/ResultDocument.h"
#include "app/ResultsPane.h"
#include "app/StatusPanels.h"
#include "app/WindowSettings.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"
#include "ui/StringGridView.h"

using namespace tarn2;

namespace {

const QString kFilter = QStringLiteral("TARN-2 File (*.tarn2)");
// The filter as the file type list names it: description|pattern.
const QString kFilterSpec = QStringLiteral("TARN-2 File|*.tarn2");

}  // namespace

QString TMainForm::GetFilterExtension(QString filter, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const int star = filter.indexOf(QLatin1Char('*'));
    if (star >= 0) filter.remove(0, star + 1);
  }
  const int bar = filter.indexOf(QLatin1Char('|'));
  return bar >= 0 ? filter.left(bar) : filter;
}

void TMainForm::ActionOpenExecute() {
  const QString name = env_.dialogs->OpenFileName(this, ActionOpen->text(), Settings->DialogFolder(), kFilter);
  if (!name.isEmpty()) OpenArchiveFile(name);
}

// All or nothing: the file is read into the link that is to hold it, which
// takes it whole or not at all, so a refused file leaves the window as it
// was: its results, its view, its texts and its file name.
bool TMainForm::OpenArchiveFile(const QString& FileName) {
  const QString unreadable = ToQString(msg::FileUnreadable[Config.Lang]) + FileName;
  const int dot = FileName.lastIndexOf(QLatin1Char('.'));
  const QString ext = QLatin1Char('.') + (dot >= 0 ? FileName.mid(dot + 1) : FileName);
  if (ext != GetFilterExtension(kFilterSpec, 2)) {
    env_.dialogs->Error(this, unreadable);
    return false;
  }
  // Yes merges, No replaces, Cancel (Escape too) opens nothing.
  const TChoice choice = Document->Held()
                             ? env_.dialogs->YesNoCancel(this, ToQString(msg::MergeQuestion[Config.Lang]))
                             : TChoice::No;
  if (choice == TChoice::Cancel) return false;
  const bool merge = choice == TChoice::Yes;
  if (!merge && !KeepOrSaveChanges()) return false;
  std::optional<TError> why;
  const std::optional<TArchDupStat> st = Document->Open(FileName, merge, &why);
  if (!st) {
    // The message names the file; the reason goes under it.
    env_.dialogs->Error(
        this, why ? unreadable + QStringLiteral("\n\n") + ToQString(FileErrorText(*why, Config.Lang)) : unreadable);
    return false;
  }
  if (!merge) ForgetLinkState();
  sDevSelectBox->setCurrentIndex(-1);
  SetStatus(StatLine(msg::FileOpened, st->Duplicates, st->Uniquie, st->New, Config.Lang));
  Results->Reload(Grid().FixedRows());
  Settings->isLoadTypeFile = true;
  ShowTableView();
  Settings->RememberFolder(FileName);
  return true;
}

bool TMainForm::ActionSaveExecute() {
  if (!DeviceLink()) {
    SetStatus(msg::NothingToSave[Config.Lang]);
    return false;
  }
  if (Document->FileName().isEmpty()) return SaveDialogPath();
  return SaveTo(Document->FileName());
}

void TMainForm::ActionSaveAsExecute() {
  if (!DeviceLink()) {
    SetStatus(msg::NothingToSave[Config.Lang]);
    return;
  }
  SaveDialogPath();
}

bool TMainForm::SaveDialogPath() {
  QString name = env_.dialogs->SaveFileName(this, ActionSaveAs->text(), Settings->DialogFolder(), kFilter);
  if (name.isEmpty()) return false;
  if (QFileInfo(name).suffix().isEmpty()) name += GetFilterExtension(kFilterSpec, 1);
  if (QFileInfo::exists(name) && !env_.dialogs->Question(this, ToQString(msg::OverwriteQuestion[Config.Lang])))
    return false;
  return SaveTo(name);
}

bool TMainForm::SaveTo(const QString& name) {
  Results->StoreComment();
  const QString error = Document->Save(name);
  if (!error.isEmpty()) {
    env_.dialogs->Error(this, error);
    return false;
  }
  SetStatus(msg::FileSaved[Config.Lang]);
  Settings->RememberFolder(name);
  return true;
}

void TMainForm::ActionCloseFileExecute() {
  if (!KeepOrSaveChanges()) return;
  sDevSelectBox->setCurrentIndex(-1);
  ShowProgressView();
  Document->Close();
  ForgetLinkState();
  Results->Refill();  // the chart lets the results go too
  SetStatus(msg::Ready[Config.Lang]);
  Panels->SetCount({});
}

void TMainForm::ActionMatNamesExecute() {
  if (!MeterSelected()) return;
  Session->ExchangeStarted(false);
  DeviceLink()->ReadMatNames();
}

void TMainForm::ActionMatCoeffsExecute() {
  if (!MeterSelected()) return;
  Session->ExchangeStarted(false);
  DeviceLink()->ReadMatCoeffs();
}

// --- unsaved changes ------------------------------------------------------------

bool TMainForm::KeepOrSaveChanges() {
  Results->StoreComment();
  if (!Document->Changed()) return true;
  switch (env_.dialogs->YesNoCancel(this, ToQString(msg::SaveChangesQuestion[Config.Lang]))) {
    case TChoice::Yes: return ActionSaveExecute();
    case TChoice::No: return true;
    case TChoice::Cancel: break;
  }
  return false;
}
