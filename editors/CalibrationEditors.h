#pragma once
// The two calibration editors as the main window uses them: opened when
// their values have been read from the meter, with every write backed up
// first and checked by reading the meter again afterwards.
#include <QObject>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "calib/CalibBackup.h"
#include "device/Tarn2Base.h"
#include "i18n/trans.h"

class QWidget;

namespace tarn2 {

class IDialogs;
class TTextsForm;
class TViewForm;

struct TCalibrationEnv {
  IDialogs* dialogs = nullptr;
  TTranslateSink translateSink;
  std::filesystem::path dataFolder;  // its "backups" folder takes the backups
  std::function<std::shared_ptr<ITarn2>()> link;
  std::function<TLang()> lang;  // the main window's language
  std::function<void(const std::u16string&)> setStatus;
  // An exchange has started whose silence the main window watches.
  std::function<void()> exchangeStarted;
};

class TCalibrationEditors : public QObject {
  Q_OBJECT
 public:
  // Creates both editors hidden, the coefficient editor first.
  TCalibrationEditors(TCalibrationEnv env, QWidget* mainWindow);

  // The link's completion events: a read opens its editor (once the event
  // has been handled); the events of a write being checked are taken here.
  // True when the main window is to do nothing more with the event.
  bool CmdComplete(TOperationType CMD);
  void SetLanguage(int32_t lang);
  // The connected meter was unplugged: an open editor stays read-only with
  // the user's edits and says they were not written; a write being checked
  // is given up.
  void MeterGone();
  // A meter is connected (its identity has arrived; CmdComplete calls this
  // on otDevConnect): an editor left read-only by MeterGone takes input
  // again when it is the same meter.
  void MeterConnected();
  // The meter stopped answering during an exchange: a write being checked
  // is given up.
  void ExchangeFailed();

  TViewForm* ViewForm = nullptr;
  TTextsForm* TextsForm = nullptr;
  // The last backup written; empty before the first.
  const std::filesystem::path& LastBackup() const { return lastBackup_; }

 private:
  std::shared_ptr<ITarn2> Link() const;
  void TakeSnapshot(TCalibKind kind);
  void Open(TCalibKind kind);
  bool BackUp(TCalibKind kind, QWidget* parent);
  void WriteSent(TCalibKind kind);
  void FinishCheck();
  // A coefficient write not yet acknowledged whole was cut off: the meter
  // may hold some groups new and some old; the user learns how to go back.
  void GiveUpCheck();
  std::optional<TDateTime> Restore(QWidget* parent, TCalibKind kind, TLang lang);

  TCalibrationEnv env_;
  QPointer<QWidget> mainWindow_;
  // What was last read from the meter, for the backup before a write.
  std::optional<TCalibBackup> snapshot_;
  // A write sent and not yet checked.
  struct TCheck {
    TCalibKind kind;
    bool reading = false;  // acknowledged; the read-back is on its way
    TMatNames names;       // as sent
    TMatCoeffs coeffs;
    std::filesystem::path backup;
  };
  std::optional<TCheck> check_;
  std::filesystem::path lastBackup_;
};

}  // namespace tarn2
