// The main window's file commands and the editor commands.
#include <QComboBox>
#include <QFileInfo>
#include <QTimer>
#include <stdexcept>

#include "app/General.h"
#include "app/ResultsPane.h"
#include "app/StatusPanels.h"
#include "app/WindowSettings.h"
#include "base/Errors.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"
#include "ui/StringGridView.h"

using namespace tarn2;

namespace {

const QString kFilter = QStringLiteral("TARN-2 File (*.tarn2)");
// The filter as the file type list names it: description|pattern.
const QString kFilterSpec = QStringLiteral("TARN-2 File|*.tarn2");

// An error that ends a file command; shown in an error box.
struct TFileCommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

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
  try {
    const int dot = FileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = QLatin1Char('.') + (dot >= 0 ? FileName.mid(dot + 1) : FileName);
    if (ext != GetFilterExtension(kFilterSpec, 2)) throw TFileCommandError(unreadable.toStdString());
    const bool merge = AskMerge();
    if (!merge && !KeepOrSaveChanges()) return false;
    const std::shared_ptr<ITarn2> target = merge ? DeviceLink : NewLink();
    if (!target->LoadFromFile(FileName.toStdString())) throw TFileCommandError(unreadable.toStdString());
    if (merge) {
      Results->Detach();  // the merge reorders the results
      ForgetUndo();
    } else {
      AdoptLink(target);
    }
    sDevSelectBox->setCurrentIndex(-1);
    const TArchDupStat st = DeviceLink->RemoveDuplicates();
    SetStatus(StatLine(msg::FileOpened, st.Duplicates, st.Uniquie, st.New, Config.Lang));
    Results->Reload(Grid().FixedRows());
    Config.isLoadTypeFile = true;
    ShowTableView();
    CurrentFileName = FileName;
    Settings->RememberFolder(FileName);
    UpdateTitle();
    return true;
  } catch (const TFileCommandError& e) {
    env_.dialogs->Error(this, QString::fromStdString(e.what()));
    return false;
  }
}

bool TMainForm::ActionSaveExecute() {
  if (!DeviceLink) {
    SetStatus(msg::NothingToSave[Config.Lang]);
    return false;
  }
  if (CurrentFileName.isEmpty()) return SaveDialogPath();
  Results->StoreComment();
  try {
    DeviceLink->SaveToFile(CurrentFileName.toStdString());
  } catch (const EInOutError& e) {
    env_.dialogs->Error(this, QString::fromUtf8(e.what()));
    return false;
  }
  SetStatus(msg::FileSaved[Config.Lang]);
  Settings->RememberFolder(CurrentFileName);
  SetChanged(false);
  return true;
}

void TMainForm::ActionSaveAsExecute() {
  if (!DeviceLink) {
    SetStatus(msg::NothingToSave[Config.Lang]);
    return;
  }
  SaveDialogFileName.clear();
  SaveDialogPath();
}

bool TMainForm::SaveDialogPath() {
  QString name =
      env_.dialogs->SaveFileName(this, ActionSaveAs->text(),
                                 SaveDialogFileName.isEmpty() ? Settings->DialogFolder() : SaveDialogFileName, kFilter);
  if (name.isEmpty()) return false;
  if (QFileInfo(name).suffix().isEmpty()) name += GetFilterExtension(kFilterSpec, 1);
  if (QFileInfo::exists(name) && !env_.dialogs->Question(this, ToQString(msg::OverwriteQuestion[Config.Lang])))
    return false;
  Results->StoreComment();
  try {
    DeviceLink->SaveToFile(name.toStdString());
  } catch (const EInOutError& e) {
    env_.dialogs->Error(this, QString::fromUtf8(e.what()));
    return false;
  }
  CurrentFileName = name;
  SaveDialogFileName = name;
  SetStatus(msg::FileSaved[Config.Lang]);
  Settings->RememberFolder(name);
  SetChanged(false);
  return true;
}

void TMainForm::ActionCloseFileExecute() {
  if (!KeepOrSaveChanges()) return;
  CurrentFileName.clear();
  SaveDialogFileName.clear();
  sDevSelectBox->setCurrentIndex(-1);
  ShowProgressView();
  DeviceLink.reset();
  ForgetLinkState();
  Results->Refill();  // the chart lets the results go too
  SetStatus(msg::Ready[Config.Lang]);
  Panels->SetCount({});
  SetChanged(false);
}

void TMainForm::ActionMatNamesExecute() {
  if (!MeterSelected()) return;
  ExchangeStarted(false);
  DeviceLink->ReadMatNames();
}

void TMainForm::ActionMatCoeffsExecute() {
  if (!MeterSelected()) return;
  ExchangeStarted(false);
  DeviceLink->ReadMatCoeffs();
}
