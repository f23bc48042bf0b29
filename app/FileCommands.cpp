/*
 * Carries out the window's archive file commands on the shared window parts: opening a file in
 * place of the held results or merged into them, saving to the known or a chosen name, and
 * closing. Each path that drops results first passes KeepOrSaveChanges, which may save through
 * Save. A successful open clears the meter selection, rewrites the status counts, reloads the
 * table and remembers the folder, and shown_ keeps that open's counts so that OpenArchiveFiles can
 * add them up.
 */
#include "app/FileCommands.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QMainWindow>

#include "app/FailureText.h"
#include "app/MeterSession.h"
#include "app/ResultDocument.h"
#include "app/ResultsPane.h"
#include "app/StatusPanels.h"
#include "app/WindowSettings.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"
#include "ui/StringGridView.h"

namespace tarn2 {

namespace {

// The filter as the file type list names it: description|pattern. The
// dialogs show the description in the window's language.
const QString kFilterSpec = QStringLiteral("TARN-2 File|*.tarn2");

}  // namespace

// parts_ is kept as a reference, so the TWindowParts given must outlive this object.
TFileCommands::TFileCommands(const TWindowParts& parts, const QAction* open, const QAction* saveAs, QObject* parent)
    : QObject(parent), parts_(parts), open_(open), saveAs_(saveAs) {}

// Cuts the text up to and including a '*' n times (a missing '*' cuts nothing), then keeps what
// comes before any '|'. For kFilterSpec, n = 1 leaves ".tarn2", and n = 2 finds no second '*', so
// it gives ".tarn2" too.
QString TFileCommands::GetFilterExtension(QString filter, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const int star = filter.indexOf(QLatin1Char('*'));
    if (star >= 0) filter.remove(0, star + 1);
  }
  const int bar = filter.indexOf(QLatin1Char('|'));
  return bar >= 0 ? filter.left(bar) : filter;
}

void TFileCommands::Open() {
  const QString name =
      parts_.Dialogs().OpenFileName(parts_.window, open_->text(), parts_.settings->DialogFolder(),
                                      ToQString(msg::ArchiveFilter[parts_.Lang()]));
  if (!name.isEmpty()) OpenArchiveFile(name);
}

// All or nothing: the file is read into the link that is to hold it, which
// takes it whole or not at all, so a refused file leaves the window as it
// was: its results, its view, its texts and its file name.
bool TFileCommands::OpenArchiveFile(const QString& FileName, bool mergeInto) {
  const TLang lang = parts_.Lang();
  IDialogs& dialogs = parts_.Dialogs();
  const QString unreadable = ToQString(msg::FileUnreadable[lang]) + FileName;
  if (!IsArchiveName(FileName)) {
    dialogs.Error(parts_.window, unreadable);
    return false;
  }
  // Yes merges, No replaces, Cancel (Escape too) opens nothing.
  const TChoice choice = mergeInto ? TChoice::Yes
                         : parts_.document->Held()
                             ? dialogs.YesNoCancel(parts_.window, ToQString(msg::MergeQuestion[lang]))
                             : TChoice::No;
  if (choice == TChoice::Cancel) return false;
  const bool merge = choice == TChoice::Yes;
  // Only a replace asks about unsaved changes, and it asks before the file is read; a merge keeps
  // the held results.
  if (!merge && !KeepOrSaveChanges()) return false;
  const TResultDocument::TOpened opened = parts_.document->Open(FileName, merge);
  if (const TError* why = std::get_if<TError>(&opened)) {
    dialogs.Error(parts_.window, FileFailureText(msg::FileUnreadable, FileName, *why, lang));
    return false;
  }
  const TArchDupStat& st = std::get<TArchDupStat>(opened);
  if (!merge) parts_.session->Forget();
  shown_ = st;
  // Index -1 leaves the meter box with no selection while the archive's results are shown.
  parts_.deviceBox->setCurrentIndex(-1);
  parts_.SetStatus(StatLine(msg::FileOpened, st.Duplicates, st.Uniquie, st.New, lang) +
                   JoinedCommentsText(st.Joined, lang));
  parts_.results->Reload(parts_.results->Grid()->FixedRows());
  parts_.settings->isLoadTypeFile = true;
  parts_.ShowTableView();
  parts_.settings->RememberFolder(FileName);
  return true;
}

// Takes the text after the last '.', puts a '.' before it and compares it case-sensitively with
// the filter's extension: "run.tarn2" gives ".tarn2" and passes, while "run.TARN2" gives ".TARN2"
// and is refused.
bool TFileCommands::IsArchiveName(const QString& FileName) {
  const int dot = FileName.lastIndexOf(QLatin1Char('.'));
  const QString ext = QLatin1Char('.') + (dot >= 0 ? FileName.mid(dot + 1) : FileName);
  return ext == GetFilterExtension(kFilterSpec, 2);
}

bool TFileCommands::OpenArchiveFiles(const QStringList& names) {
  for (const QString& name : names) {
    if (IsArchiveName(name)) continue;
    parts_.Dialogs().Error(parts_.window, ToQString(msg::FileUnreadable[parts_.Lang()]) + name);
    return false;
  }
  // An empty list opens nothing and is false. The first file may still ask the merge question; the
  // rest are merged without it.
  if (names.isEmpty() || !OpenArchiveFile(names.front())) return false;
  TArchDupStat total = shown_;
  for (qsizetype i = 1; i < names.size(); ++i) {
    if (!OpenArchiveFile(names[i], true)) return false;
    total.Duplicates += shown_.Duplicates;
    // Uniquie is taken from the last file merged instead of being summed like the other counts.
    total.Uniquie = shown_.Uniquie;
    total.New += shown_.New;
    total.Joined += shown_.Joined;
  }
  // With a single file, OpenArchiveFile has already set the status line.
  if (names.size() > 1) {
    shown_ = total;
    parts_.SetStatus(StatLine(msg::FileOpened, total.Duplicates, total.Uniquie, total.New, parts_.Lang()) +
                     JoinedCommentsText(total.Joined, parts_.Lang()));
  }
  return true;
}

bool TFileCommands::Save() {
  if (!parts_.document->Held()) {
    parts_.SetStatus(msg::NothingToSave[parts_.Lang()]);
    return false;
  }
  // With no file name yet, Save acts as Save As.
  if (parts_.document->FileName().isEmpty()) return SaveDialogPath();
  return SaveToOrSayWhy(parts_.document->FileName());
}

void TFileCommands::SaveAs() {
  if (!parts_.document->Held()) {
    parts_.SetStatus(msg::NothingToSave[parts_.Lang()]);
    return;
  }
  SaveDialogPath();
}

bool TFileCommands::SaveDialogPath() {
  IDialogs& dialogs = parts_.Dialogs();
  QString name = dialogs.SaveFileName(parts_.window, saveAs_->text(), parts_.settings->DialogFolder(),
                                      ToQString(msg::ArchiveFilter[parts_.Lang()]));
  if (name.isEmpty()) return false;
  // A name with no suffix gets ".tarn2": "run" is saved as "run.tarn2", while "run.txt" is kept as
  // typed. The overwrite question is asked of the name after this step.
  if (QFileInfo(name).suffix().isEmpty()) name += GetFilterExtension(kFilterSpec, 1);
  if (QFileInfo::exists(name) && !dialogs.Question(parts_.window, ToQString(msg::OverwriteQuestion[parts_.Lang()])))
    return false;
  return SaveToOrSayWhy(name);
}

bool TFileCommands::SaveToOrSayWhy(const QString& name) {
  parts_.results->StoreComment();
  // Only EInOutError becomes a box. The status line and the remembered folder change only after a
  // write that succeeded.
  try {
    parts_.document->Save(name);
  } catch (const EInOutError& e) {
    parts_.Dialogs().Error(parts_.window, FileFailureText(msg::CannotWrite, name, e.Error, parts_.Lang()));
    return false;
  }
  parts_.SetStatus(msg::FileSaved[parts_.Lang()]);
  parts_.settings->RememberFolder(name);
  return true;
}

void TFileCommands::CloseFile() {
  if (!KeepOrSaveChanges()) return;
  // Once the changes are settled, the window returns to its starting state: no meter selected, the
  // progress view shown, the document closed and the session forgotten.
  parts_.deviceBox->setCurrentIndex(-1);
  parts_.ShowProgressView();
  parts_.document->Close();
  parts_.session->Forget();
  parts_.results->Refill();  // the chart lets the results go too
  parts_.SetStatus(msg::Ready[parts_.Lang()]);
  parts_.panels->SetCount({});
}

bool TFileCommands::KeepOrSaveChanges() {
  parts_.results->StoreComment();
  // The comment is stored before Changed is read, so the question takes it into account.
  if (!parts_.document->Changed()) return true;
  switch (parts_.Dialogs().YesNoCancel(parts_.window, ToQString(msg::SaveChangesQuestion[parts_.Lang()]))) {
    // Yes succeeds only if the save does: a cancelled Save As dialog or a failed write keeps the
    // results.
    case TChoice::Yes: return Save();
    case TChoice::No: return true;
    case TChoice::Cancel: break;
  }
  return false;
}

}  // namespace tarn2
