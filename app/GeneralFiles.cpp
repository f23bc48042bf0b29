// The main window's file commands, the editor commands and help.
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

#include "app/General.h"
#include "archive/GridFit.h"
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
  const QString name = env_.dialogs->OpenFileName(this, ActionOpen->text(), DialogFolder, kFilter);
  if (name.isEmpty()) return;
  CurrentFileName = name;
  OpenArchiveFile(name);
}

bool TMainForm::OpenArchiveFile(const QString& FileName) {
  const QString unreadable = ToQString(msg::FileUnreadable[Config.Lang]) + FileName;
  try {
    const int dot = FileName.lastIndexOf(QLatin1Char('.'));
    const QString ext = QLatin1Char('.') + (dot >= 0 ? FileName.mid(dot + 1) : FileName);
    if (ext != GetFilterExtension(kFilterSpec, 2)) throw TFileCommandError(unreadable.toStdString());
    PrepareLink(dev2);
    ShowProgressView();
    sDevSelectBox->setCurrentIndex(-1);
    if (!DeviceLink->LoadFromFile(FileName.toStdString())) throw TFileCommandError(unreadable.toStdString());
    const TArchDupStat st = DeviceLink->RemoveDuplicates();
    SetStatus(StatLine(msg::FileOpened, st.Duplicates, st.Uniquie, st.New, Config.Lang));
    DeviceLink->UpdateResultGrid(TabControlTable->currentIndex(), *BasicGrid);
    FitGridColumns(*BasicGrid);
    lastSelectRow = 0;
    ShowComment(0, 0);
    Config.isLoadTypeFile = true;
    ShowTableView();
    return true;
  } catch (const TFileCommandError& e) {
    // A later "Save" must not overwrite the unreadable file with other results.
    CurrentFileName.clear();
    env_.dialogs->Error(this, QString::fromStdString(e.what()));
    return false;
  }
}

void TMainForm::ActionSaveExecute() {
  if (!DeviceLink) {
    SetStatus(msg::NothingToSave[Config.Lang]);
    return;
  }
  if (CurrentFileName.isEmpty()) {
    SaveDialogPath();
    return;
  }
  StoreComment();
  try {
    DeviceLink->SaveToFile(CurrentFileName.toStdString());
  } catch (const EInOutError& e) {
    env_.dialogs->Error(this, QString::fromUtf8(e.what()));
    return;
  }
  SetStatus(msg::FileSaved[Config.Lang]);
}

void TMainForm::ActionSaveAsExecute() {
  if (!DeviceLink) {
    SetStatus(msg::NothingToSave[Config.Lang]);
    return;
  }
  SaveDialogFileName.clear();
  SaveDialogPath();
}

void TMainForm::SaveDialogPath() {
  QString name = env_.dialogs->SaveFileName(this, ActionSaveAs->text(),
                                            SaveDialogFileName.isEmpty() ? DialogFolder : SaveDialogFileName, kFilter);
  if (name.isEmpty()) return;
  if (QFileInfo(name).suffix().isEmpty()) name += GetFilterExtension(kFilterSpec, 1);
  if (QFileInfo::exists(name) && !env_.dialogs->Question(this, ToQString(msg::OverwriteQuestion[Config.Lang]))) return;
  StoreComment();
  try {
    DeviceLink->SaveToFile(name.toStdString());
  } catch (const EInOutError& e) {
    env_.dialogs->Error(this, QString::fromUtf8(e.what()));
    return;
  }
  CurrentFileName = name;
  SaveDialogFileName = name;
  SetStatus(msg::FileSaved[Config.Lang]);
}

void TMainForm::ActionCloseFileExecute() {
  CurrentFileName.clear();
  SaveDialogFileName.clear();
  sDevSelectBox->setCurrentIndex(-1);
  ShowProgressView();
  DeviceLink.reset();
  connectedPort_.clear();
  ReplyTimer->stop();
  SetStatus(msg::Ready[Config.Lang]);
  StatusPanel1->clear();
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

void TMainForm::ActionHelpExecute() {
  const QString file =
      Config.Lang == enUS ? QStringLiteral("Help/Tarn2EngHelp.chm") : QStringLiteral("Help/Tarn2Help.chm");
  QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(file)));
}
