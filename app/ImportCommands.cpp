/*
 * Imports archive files into the results library one file per turn of the event loop. ImportFiles
 * checks that there is a library and that nothing else is running, resets the counters and
 * schedules ImportNext. Each ImportNext reads one file, records its results and moves the progress
 * on, then schedules itself again or calls Finish. Cancel, including the status panel's Cancel
 * button, ends the run through Finish, which reports the counts, lists the failures and emits
 * Finished. Running is derived from next_ and files_, so Finish clearing both is what stops the
 * chain.
 */
#include "app/ImportCommands.h"

#include <QDir>
#include <QMainWindow>
#include <QTimer>

#include "app/FeedTexts.h"
#include "app/MainFormEnv.h"
#include "app/MeterSession.h"
#include "app/StatusPanels.h"
#include "app/WindowLibrary.h"
#include "app/WindowSettings.h"
#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"

namespace tarn2 {

TImportCommands::TImportCommands(const TWindowParts& parts, QObject* parent) : QObject(parent), parts_(parts) {
  // The panel's Cancel button also serves downloads, so the Running check keeps a click during a
  // download from reaching the import.
  connect(parts_.panels, &TStatusPanels::CancelClicked, this, [this] {
    if (Running()) Cancel();
  });
}

void TImportCommands::Import(const QString& title) {
  const QStringList files = parts_.Dialogs().OpenFileNames(parts_.window, title, parts_.settings->DialogFolder(),
                                                           ToQString(msg::ArchiveFilter[parts_.Lang()]));
  if (!files.isEmpty()) ImportFiles(files);
}

void TImportCommands::ImportFiles(const QStringList& files) {
  const TLang lang = parts_.Lang();
  if (!parts_.library || parts_.library->File().empty()) {
    parts_.SetStatus(msg::ImportNoLibrary[lang]);
    return;
  }
  // Both show their progress in the same place.
  if (Running() || parts_.session->Downloading()) {
    parts_.SetStatus(msg::ImportBusy[lang]);
    return;
  }
  files_ = files;
  next_ = 0;
  done_ = 0;
  // The counters start from zero, so a second import's summary does not add to the first's.
  fresh_ = known_ = 0;
  failures_.clear();
  parts_.panels->ShowDownloadProgress();
  parts_.panels->SetProgress(0, int32_t(files_.size()));
  // Each file on a turn of the event loop of its own.
  QTimer::singleShot(0, this, &TImportCommands::ImportNext);
}

void TImportCommands::Cancel() {
  if (Running()) Finish(true);
}

void TImportCommands::ImportNext() {
  if (!Running()) return;
  const TLang lang = parts_.Lang();
  // next_ moves on before the file is read, so a failing file still counts toward the progress and
  // the run cannot stall on it.
  const QString file = files_[next_++];
  const std::filesystem::path path = TextPath(file.toStdString());
  // The reader takes a file whole or refuses it before anything is written.
  std::shared_ptr<ITarn2> link = TTarn2Base::Create(parts_.env->makePort());
  link->SetLang(lang);
  if (const std::optional<TError> why = link->LoadResults(path)) {
    failures_ << QDir::toNativeSeparators(file) + QStringLiteral(": ") + ToQString(FileErrorText(*why, lang));
  } else {
    link->RemoveDuplicates();
    std::error_code ec;
    // When absolute fails, ec is set and the path as given is recorded instead.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const TWindowLibrary::TRecordResult r =
        parts_.library->Record(link->DevInfo(), PathText(ec ? path : absolute), link->Store().Results(), lang);
    // Record gives either a reason, kept as a failure, or the counts of fresh and known results
    // that add to the summary.
    if (const std::u16string* why = std::get_if<std::u16string>(&r)) {
      failures_ << QDir::toNativeSeparators(file) + QStringLiteral(": ") + ToQString(*why);
    } else {
      ++done_;
      fresh_ += std::get<TWindowLibrary::TRecorded>(r).fresh;
      known_ += std::get<TWindowLibrary::TRecorded>(r).known;
    }
  }
  parts_.panels->SetProgress(int32_t(next_), int32_t(files_.size()));
  // Scheduling instead of looping lets the window repaint and handle Cancel between files.
  if (Running())
    QTimer::singleShot(0, this, &TImportCommands::ImportNext);
  else
    Finish(false);
}

void TImportCommands::Finish(bool cancelled) {
  const TLang lang = parts_.Lang();
  parts_.panels->StopProgress();
  parts_.panels->HideProgress();
  const auto n = [](int64_t v) { return FromAscii(std::to_string(v)); };
  // For example, 3 of 4 files in with 120 new and 15 known reads done 3, of 4, new 120, known 15.
  // files_.size() is read here, before files_ is cleared below.
  std::u16string status = (cancelled ? msg::ImportCancelled[lang] : msg::ImportDone[lang]) + n(done_) +
                          msg::ImportOf[lang] + n(files_.size()) + msg::ImportNew[lang] + n(fresh_) +
                          msg::ImportKnown[lang] + n(known_) + u".";
  parts_.SetStatus(status);
  // The library's note, when there is one, replaces the status with the summary followed by the
  // note.
  if (const std::u16string note = parts_.library->TakeNote(lang); !note.empty()) parts_.SetStatus(status + u" " + note);
  if (!failures_.isEmpty())
    parts_.Dialogs().Error(
        parts_.window, ToQString(msg::ImportFailed[lang]) + QStringLiteral("\n\n") + failures_.join(QLatin1Char('\n')));
  failures_.clear();
  files_.clear();
  next_ = 0;
  emit Finished();
}

}  // namespace tarn2
