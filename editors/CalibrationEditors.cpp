/*
 * Owns the two calibration editors and ties them to the meter's exchanges. When CmdComplete
 * reports a completed read, it snapshots the link's values and opens the matching editor once the
 * event has been handled. The editor's beforeWrite hook writes that snapshot as a backup, and
 * afterWrite records what was sent in check_. When the write's completion arrives, a read-back is
 * started, and FinishCheck compares its result with what was sent. GiveUpCheck drops a pending
 * check when the meter goes or stops answering, and warns only about a coefficient write not yet
 * acknowledged.
 */
#include "editors/CalibrationEditors.h"

#include <QTimer>
#include <QWidget>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Utf.h"
#include "calib/CalibCompare.h"
#include "editors/Materials.h"
#include "editors/Objects.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"

namespace tarn2 {

namespace {
// With 25 difference lines, FinishCheck shows the first 20 and then a line of three dots.
constexpr size_t kMostLines = 20;  // of the differences in a message box
}  // namespace

TCalibrationEditors::TCalibrationEditors(TCalibrationEnv env, QWidget* mainWindow)
    : QObject(mainWindow), env_(std::move(env)), mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("CalibrationEditors"));
  // Each editor gets hooks bound to its own kind, so the names editor's writes are backed up,
  // checked and restored as names and the coefficient editor's as coefficients; a failed backup's
  // error box is parented to the form of that kind.
  const auto editorEnv = [this](TCalibKind kind) {
    TEditorEnv e;
    e.dialogs = env_.dialogs;
    e.translateSink = env_.translateSink;
    e.link = env_.link;
    e.beforeWrite = [this, kind] { return BackUp(kind, kind == TCalibKind::Names ? (QWidget*)TextsForm : ViewForm); };
    e.afterWrite = [this, kind] { WriteSent(kind); };
    e.restore = [this, kind](QWidget* parent) {
      // The restore hook is called by an editor form with itself as parent, so the parent is read
      // as one to learn the language the user is editing in.
      const auto* form = static_cast<const TEditorForm*>(parent);
      return Restore(parent, kind, TLang(form->Language()));
    };
    return e;
  };
  ViewForm = new TViewForm(editorEnv(TCalibKind::Coeffs), mainWindow);
  TextsForm = new TTextsForm(editorEnv(TCalibKind::Names), mainWindow);
}

// Null when the environment has no link getter or the getter yields none; every caller below
// checks for that before use.
std::shared_ptr<ITarn2> TCalibrationEditors::Link() const { return env_.link ? env_.link() : nullptr; }

bool TCalibrationEditors::CmdComplete(TOperationType CMD) {
  switch (CMD) {
    case otNamesRead:
    case otCoeffsRead: {
      const TCalibKind kind = CMD == otNamesRead ? TCalibKind::Names : TCalibKind::Coeffs;
      // A read of the same kind while its write is being checked is the read-back this method
      // started itself; it goes to the comparison and opens nothing.
      if (check_ && check_->reading && check_->kind == kind) {
        FinishCheck();  // the read-back, not the user's read: no editor
        return true;
      }
      // An unacknowledged write cannot be checked any more.
      check_.reset();
      // An editor still open (its meter came back and was read again) keeps
      // the backup of its own kind; no second editor opens over it.
      const TEditorForm* open = TextsForm->isVisible() ? static_cast<TEditorForm*>(TextsForm)
                                : ViewForm->isVisible() ? ViewForm
                                                        : nullptr;
      // An open editor of the other kind stops here; when the editor of this kind is open, the
      // snapshot is refreshed and the queued Open finds a visible form and returns.
      if (open && open != (kind == TCalibKind::Names ? static_cast<TEditorForm*>(TextsForm) : ViewForm)) return true;
      TakeSnapshot(kind);
      // Opened once the link has finished with the reply that brought the
      // values: a modal window inside its handler would hold up the line.
      QTimer::singleShot(0, this, [this, kind] { Open(kind); });
      return true;
    }
    case otNamesWrite:
    case otCoeffsWrite: {
      const TCalibKind kind = CMD == otNamesWrite ? TCalibKind::Names : TCalibKind::Coeffs;
      const std::shared_ptr<ITarn2> link = Link();
      // Only the acknowledgement of the write recorded by WriteSent is taken: same kind, not yet
      // acknowledged, with a link to read from; any other write completion is left to the main
      // window.
      if (!check_ || check_->reading || check_->kind != kind || !link) return false;
      // Marked before the read is sent, so the read's completion goes to FinishCheck and a second
      // acknowledgement is refused.
      check_->reading = true;
      if (env_.exchangeStarted) env_.exchangeStarted();
      if (kind == TCalibKind::Names)
        link->ReadMatNames();
      else
        link->ReadMatCoeffs();
      return true;
    }
    case otDevConnect:
      MeterConnected();
      return false;  // the window goes on as ever
    default: return false;
  }
}

void TCalibrationEditors::MeterConnected() {
  ViewForm->MeterBack();
  TextsForm->MeterBack();
}

// Identity, names and coefficients are copied together whatever the kind, so a backup names the
// meter it came from; without a link the old snapshot is dropped so stale values cannot be backed
// up.
void TCalibrationEditors::TakeSnapshot(TCalibKind kind) {
  const std::shared_ptr<ITarn2> link = Link();
  if (!link) {
    snapshot_.reset();
    return;
  }
  TCalibBackup b;
  b.Kind = kind;
  b.Info = link->DevInfo();
  b.Names = link->MatNames();
  b.Coeffs = link->MatCoeffs();
  snapshot_ = b;
}

void TCalibrationEditors::Open(TCalibKind kind) {
  if (!env_.link || !env_.link()) return;  // the link went meanwhile
  TEditorForm* form = kind == TCalibKind::Names ? static_cast<TEditorForm*>(TextsForm) : ViewForm;
  // The editors are modal: a second one is never opened over the first.
  if (TextsForm->isVisible() || ViewForm->isVisible()) return;
  form->SetLanguage(env_.lang ? env_.lang() : ruRU);
  form->Execute();
}

bool TCalibrationEditors::BackUp(TCalibKind kind, QWidget* parent) {
  const TLang lang = env_.lang ? env_.lang() : ruRU;
  // Shown when no snapshot of this kind exists, for example after a read of the other kind or a
  // lost link.
  std::u16string why = msg::NothingToBackUp[lang];
  if (snapshot_ && snapshot_->Kind == kind) {
    try {
      // Stamped when the backup is written, not when the values were read; Restore hands this time
      // back to the editor.
      snapshot_->Taken = NowLocal();
      // Remembered so the check and the interrupted-write message can point the user to this file.
      lastBackup_ = WriteBackup(env_.dataFolder, *snapshot_);
      return true;
    } catch (const EInOutError& e) {
      why = WhereAndWhy(e.Error, lang);
    }
  }
  env_.dialogs->Error(parent, ToQString(msg::BackupFailed[lang]) + QStringLiteral("\n\n") + ToQString(why));
  return false;
}

void TCalibrationEditors::WriteSent(TCalibKind kind) {
  const std::shared_ptr<ITarn2> link = Link();
  if (!link) return;
  // The link's values right after the write stand for what was sent; the read-back replaces them
  // in the link, and FinishCheck compares the two.
  check_ = TCheck{kind, false, link->MatNames(), link->MatCoeffs(), lastBackup_};
  if (env_.exchangeStarted) env_.exchangeStarted();
}

void TCalibrationEditors::FinishCheck() {
  // Copied and cleared first, so the check ends even when the link is gone below.
  const TCheck check = *check_;
  check_.reset();
  const std::shared_ptr<ITarn2> link = Link();
  if (!link) return;
  const TLang lang = env_.lang ? env_.lang() : ruRU;
  std::vector<std::u16string> lines;
  // Names are compared between the list sent and the list read; coefficient lines are labelled
  // with the material names read back.
  if (check.kind == TCalibKind::Names)
    lines = NamesDifferenceLines(DifferentNames(check.names, link->MatNames()), check.names, link->MatNames(), lang);
  else
    lines = CoeffsDifferenceLines(DifferentCoeffs(check.coeffs, link->MatCoeffs()), link->MatNames(), lang);
  // No difference: only a status line, no message box.
  if (lines.empty()) {
    if (env_.setStatus)
      env_.setStatus(check.kind == TCalibKind::Names ? msg::NamesWritten[lang] : msg::CoeffsWritten[lang]);
    return;
  }
  QString text = ToQString(msg::WriteCheckFailed[lang]) + QStringLiteral("\n\n");
  for (size_t i = 0; i < lines.size() && i < kMostLines; ++i) text += ToQString(lines[i]) + QLatin1Char('\n');
  if (lines.size() > kMostLines) text += QStringLiteral("...\n");
  // The backup path lets the user restore the values the meter held before the write.
  text += QLatin1Char('\n') + ToQString(msg::BackupKeptIn[lang]) + QString::fromStdString(PathText(check.backup));
  env_.dialogs->Error(mainWindow_, text);
}

std::optional<TDateTime> TCalibrationEditors::Restore(QWidget* parent, TCalibKind kind, TLang lang) {
  const std::shared_ptr<ITarn2> link = Link();
  if (!link) return std::nullopt;
  // The file dialog starts in the backups folder under the data folder.
  const QString folder = QString::fromStdString(PathText(BackupFolder(env_.dataFolder)));
  const QString file = env_.dialogs->OpenFileName(parent, ToQString(msg::RestoreTitle[lang]), folder,
                                                  ToQString(msg::RestoreFilter[lang]));
  if (file.isEmpty()) return std::nullopt;
  TCalibBackup b;
  try {
    b = ReadBackup(TextPath(file.toStdString()));
  } catch (const EInOutError& e) {
    env_.dialogs->Error(parent, QString::fromUtf8(e.what()));
    return std::nullopt;
  }
  // A backup of the other kind is refused, naming what it holds and the file chosen.
  if (b.Kind != kind) {
    env_.dialogs->Error(
        parent, ToQString((b.Kind == TCalibKind::Names ? msg::BackupHoldsNames : msg::BackupHoldsCoeffs)[lang]) + file);
    return std::nullopt;
  }
  // A backup taken from a meter with another serial number is loaded only when the user agrees.
  if (b.Info.SerialNumber != link->DevInfo().SerialNumber &&
      !env_.dialogs->Question(
          parent, ToQString(msg::OtherMeterBackup[lang] + DeviceTitle(b.Info, lang) + msg::OtherMeterBackupEnd[lang])))
    return std::nullopt;
  // Only the link's memory changes here; the meter gets these values only through a later write
  // from the editor.
  if (kind == TCalibKind::Names)
    link->MatNames() = b.Names;
  else
    link->MatCoeffs() = b.Coeffs;
  return b.Taken;
}

void TCalibrationEditors::SetLanguage(int32_t lang) {
  ViewForm->SetLanguage(lang);
  TextsForm->SetLanguage(lang);
}

void TCalibrationEditors::GiveUpCheck() {
  if (!check_) return;
  const TCheck check = *check_;
  check_.reset();
  // Names writes and writes already acknowledged end silently; only an unacknowledged coefficient
  // write may have left the meter partly written.
  if (check.kind != TCalibKind::Coeffs || check.reading) return;
  const TLang lang = env_.lang ? env_.lang() : ruRU;
  const QString text = ToQString(msg::CoeffsWriteInterrupted[lang]) + QStringLiteral("\n\n") +
                       ToQString(msg::BackupKeptIn[lang]) + QString::fromStdString(PathText(check.backup)) +
                       QStringLiteral("\n\n") + ToQString(msg::RestoreInEditor[lang]) +
                       QString::fromStdString(PathText(check.backup));
  // Told once the event that brought the news has been handled.
  QTimer::singleShot(0, this, [this, text] { env_.dialogs->Error(mainWindow_, text); });
}

// A failed exchange ends a pending check as a lost meter does, but leaves the editors as they are.
void TCalibrationEditors::ExchangeFailed() { GiveUpCheck(); }

void TCalibrationEditors::MeterGone() {
  GiveUpCheck();
  ViewForm->MeterGone();
  TextsForm->MeterGone();
}

}  // namespace tarn2
