#pragma once
// What the two calibration editors share: a modal window over the main
// window's link, a tool bar of Apply, Default, Exit and Restore, the flag of
// unsaved changes that key presses in the grid set, and the close that asks
// whether to write them when the values really differ from those shown.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/MCU_utils.h"
#include "device/Tarn2Base.h"
#include "i18n/Messages.h"
#include "i18n/trans.h"
#include "ui/Icons.h"

class QAction;
class QLabel;
class QToolBar;
class QVBoxLayout;

namespace tarn2 {

class IDialogs;

// What an editor takes from its surroundings; tests replace each part.
struct TEditorEnv {
  IDialogs* dialogs = nullptr;
  TTranslateSink translateSink;
  // The main window's link; the editor shows and edits what it holds.
  std::function<std::shared_ptr<ITarn2>()> link;
  // Before anything is sent: saves the values last read. False when that
  // failed (and the user was told): nothing may be sent then.
  std::function<bool()> beforeWrite;
  // Right after the write was sent.
  std::function<void()> afterWrite;
  // Asks for a backup of the editor's kind and loads its values into the
  // link's memory; the backup's time, or nothing when none was loaded.
  std::function<std::optional<TDateTime>(QWidget* parent)> restore;
};

class TEditorForm : public QDialog {
  Q_OBJECT
 public:
  // Shows the window modally; true when the values were sent to the meter.
  bool Execute();
  int32_t Language() const { return CurLang; }
  void SetLanguage(int32_t value);
  bool Changed() const { return isChanged; }
  // The meter it would write to is gone: an open window stays, read-only,
  // with the user's edits in view and a line saying they were not written;
  // closing it then asks nothing.
  void MeterGone();
  bool Gone() const { return gone_; }
  // The meter is connected again. When it is the one the window was opened
  // for (the same serial number), a window left read-only by MeterGone takes
  // input again with the edits kept; another meter changes nothing.
  void MeterBack();

 protected:
  TEditorForm(TEditorEnv env, QWidget* parent, const char* name, const char16_t* caption, const TTextPair& question);

  // The tool bar with the three buttons of the window's design and Restore,
  // at the top of the window's layout, which is returned.
  QVBoxLayout* CreateToolBar(const char16_t* saveHint, const char16_t* defaultHint, TIcon saveIcon, TIcon defaultIcon);
  // Key presses in w, and every edit of its cells, mark unsaved changes.
  void WatchKeys(QWidget* w);
  // What the meter cannot hold is not written: the heading and the first
  // few problems in an error box. False when there are none.
  bool RefuseWrite(const TTextPair& heading, std::vector<std::u16string> problems);
  std::shared_ptr<ITarn2> Link() const { return env_.link ? env_.link() : nullptr; }

  // The window's own parts.
  virtual void FormShow() = 0;
  // Whether the values on screen differ from those the window was shown
  // with (edited, cleared or restored).
  virtual bool HasEdits() const = 0;
  // The edits as a file that tarn2ctl writes to a meter, with the filter and
  // suffix of the save dialog; nothing (after telling the user) when the
  // values cannot be saved as they are.
  virtual std::optional<std::string> EditsFileText() = 0;
  virtual const TTextPair& EditsFileFilter() const = 0;
  virtual const char* EditsFileSuffix() const = 0;
  // Values that live in the link while the meter is away are taken along
  // and handed to the link the window finds when it comes back.
  virtual void KeepEdits(ITarn2&) {}
  virtual void GiveBackEdits(ITarn2&) {}
  // Takes the grid's values and sends them; false (after telling the user)
  // when nothing was sent.
  virtual bool WriteChanges() = 0;
  virtual void ActionDefaultExecute() = 0;
  // Whether the grid takes input at all.
  virtual void SetCellsEditable(bool on) = 0;
  // After a backup's values were loaded into the link.
  virtual void BackupLoaded(const TDateTime& taken) = 0;
  // Run after the walk of SetLanguage; CurLang is set already. Texts the
  // window builds are put back here; before the walk they are cleared.
  virtual void OwnLanguageSteps() {}
  virtual void ClearOwnTexts() {}

  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  bool ExecResult = false;
  int32_t CurLang = 0;
  bool isChanged = false;
  TEditorEnv env_;
  QToolBar* ToolBar = nullptr;
  QAction* ActionSave = nullptr;
  QAction* ActionDefault = nullptr;
  QAction* ActionCancel = nullptr;
  QAction* ActionRestore = nullptr;
  QLabel* GoneLabel = nullptr;

 private:
  void ShowGone();
  // The meter is away and the window has edits: they may go to a file. True
  // when the window may close (saved, or the user gave them up).
  bool OfferToSaveEdits();

  void ActionSaveExecute();
  void ActionCancelExecute();
  void ActionRestoreExecute();

  const TTextPair& question_;
  bool closing_ = false;
  bool gone_ = false;
  bool back_ = false;           // the meter returned while the window was open
  uint16_t serial_ = 0;         // of the meter the window was opened for
};

}  // namespace tarn2
