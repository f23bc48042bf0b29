/*
 * Base of the two calibration editors: a modal dialog that a subclass fills below the tool bar and
 * status line built by CreateToolBar. Execute records the meter's serial number and runs the
 * dialog. MeterGone and MeterBack lock and unlock the window around a lost meter, and hand the
 * subclass's kept edits back only to the same meter. Key presses and committed cell edits set
 * isChanged. Closing by Exit, Escape or the title bar asks to write, or, while the meter is away,
 * to save the edits to a file, and asks only when HasEdits confirms that the values differ.
 */
#include "editors/EditorForm.h"


#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "calib/CalibChecks.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"
#include "ui/ScreenPlace.h"
#include "ui/TranslateForm.h"

namespace tarn2 {

namespace {
constexpr int kButtonSize = 32;
}  // namespace

TEditorForm::TEditorForm(TEditorEnv env, QWidget* parent, const char* name, const char16_t* caption,
                         const TTextPair& question)
    : QDialog(parent), env_(std::move(env)), question_(question) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(ToQString(caption));
  // Only a close button in the title bar.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
}

// The defs table binds each action member by reference, so the loop creates all four actions and
// stores them where the handlers and ShowGone find them; Exit and Restore have fixed texts and
// icons.
QVBoxLayout* TEditorForm::CreateToolBar(const char16_t* saveHint, const char16_t* defaultHint, TIcon saveIcon,
                                        TIcon defaultIcon) {
  ToolBar = new QToolBar(this);
  ToolBar->setObjectName(QStringLiteral("ToolBar"));
  ToolBar->setIconSize(QSize(24, 24));
  ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar->setMovable(false);
  ToolBar->setFloatable(false);
  const struct {
    QAction*& action;
    const char* name;
    const char16_t* hint;
    TIcon icon;
  } defs[] = {
      {ActionSave, "ActionSave", saveHint, saveIcon},
      {ActionDefault, "ActionDefault", defaultHint, defaultIcon},
      {ActionCancel, "ActionCancel", u"Выход", iconExit},
      {ActionRestore, "ActionRestore", u"Восстановить из копии...", iconRestoreBackup},
  };
  for (const auto& d : defs) {
    d.action = new QAction(ActionIcon(d.icon), ToQString(d.hint), this);
    d.action->setObjectName(QString::fromLatin1(d.name));
    d.action->setToolTip(ToQString(d.hint));
    ToolBar->addAction(d.action);
    // The button is sized only when the tool bar made a tool button for the action.
    if (auto* b = qobject_cast<QToolButton*>(ToolBar->widgetForAction(d.action)))
      b->setFixedSize(kButtonSize, kButtonSize);
  }
  connect(ActionSave, &QAction::triggered, this, [this] { ActionSaveExecute(); });
  connect(ActionDefault, &QAction::triggered, this, [this] { ActionDefaultExecute(); });
  connect(ActionCancel, &QAction::triggered, this, [this] { ActionCancelExecute(); });
  connect(ActionRestore, &QAction::triggered, this, [this] { ActionRestoreExecute(); });
  // Becomes the dialog's own layout; the subclass adds its content to the returned column, below
  // the status line.
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(ToolBar);
  GoneLabel = new QLabel(this);
  GoneLabel->setObjectName(QStringLiteral("GoneLabel"));
  GoneLabel->setWordWrap(true);
  GoneLabel->setContentsMargins(6, 4, 6, 4);
  GoneLabel->setFrameShape(QFrame::StyledPanel);
  // Hidden until ShowGone has something to say.
  GoneLabel->hide();
  col->addWidget(GoneLabel);
  return col;
}

void TEditorForm::WatchKeys(QWidget* w) {
  // The filter sends key presses through eventFilter, which marks changes before the widget
  // handles them.
  w->installEventFilter(this);
  // Typing in a cell goes to its editor; every edit reaches the cell at once.
  if (auto* view = qobject_cast<QAbstractItemView*>(w))
    connect(view->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this] { isChanged = true; });
}

bool TEditorForm::RefuseWrite(const TTextPair& heading, std::vector<std::u16string> problems) {
  if (problems.empty()) return false;
  // CapProblems may shorten the list before the lines are joined under the heading, one per line.
  const TLang lang = TLang(CurLang);
  CapProblems(problems, lang);
  QString text = ToQString(heading[lang]);
  for (const std::u16string& line : problems) text += QLatin1Char('\n') + ToQString(line);
  env_.dialogs->Error(this, text);
  return true;
}

bool TEditorForm::eventFilter(QObject* watched, QEvent* event) {
  // Any key, arrows and the like too: closing then asks.
  if (event->type() == QEvent::KeyPress) isChanged = true;
  return QDialog::eventFilter(watched, event);
}

bool TEditorForm::Execute() {
  // The same form is reused for every opening, so its state is reset each time.
  ExecResult = false;
  gone_ = false;
  back_ = false;
  const auto link = Link();
  // The serial number is 0 when there is no link, and MeterBack then accepts only a meter whose
  // serial number is also 0.
  serial_ = link ? link->DevInfo().SerialNumber : 0;
  ShowGone();
  // Blocks until the dialog closes; ExecResult is set by Apply, or by a Yes on closing that wrote.
  exec();
  return ExecResult;
}

void TEditorForm::SetLanguage(int32_t value) {
  // Texts the window builds are no table texts: kept out of the walk.
  if ((value == ruRU ? ruRU : enUS) != (CurLang == ruRU ? ruRU : enUS)) {
    GoneLabel->clear();
    ClearOwnTexts();
  }
  // The callback runs after the walk, so the status line and the subclass's own texts are rebuilt
  // in the new language.
  SetFormLanguage(this, CurLang, value, env_.translateSink, [this](TLang lang) {
    CurLang = lang;
    ShowGone();
    OwnLanguageSteps();
  });
}

void TEditorForm::MeterGone() {
  // A repeated notice is ignored, so the edits kept at the first one are not overwritten.
  if (!isVisible() || gone_) return;
  gone_ = true;
  back_ = false;
  if (const auto link = Link()) KeepEdits(*link);
  ShowGone();
}

void TEditorForm::MeterBack() {
  if (!isVisible() || !gone_) return;
  const auto link = Link();
  // Another meter, or none, leaves the window locked.
  if (!link || link->DevInfo().SerialNumber != serial_) return;
  GiveBackEdits(*link);
  gone_ = false;
  back_ = true;
  ShowGone();
}

void TEditorForm::ShowGone() {
  const TLang lang = TLang(CurLang);
  GoneLabel->setText(gone_ ? ToQString(msg::EditorMeterGone[lang]) : back_ ? ToQString(msg::MeterBack[lang]) : QString());
  GoneLabel->setVisible(gone_ || back_);
  // Exit stays enabled so the window can still be closed while the meter is away.
  for (QAction* a : {ActionSave, ActionDefault, ActionRestore}) a->setEnabled(!gone_);
  SetCellsEditable(!gone_);
}

void TEditorForm::showEvent(QShowEvent* e) {
  // Only a show that the program asks for, not one the window system makes, resets the form's
  // contents and placement.
  if (!e->spontaneous()) {
    // Laid out first: the grid's columns are fitted to its real width.
    if (layout()) layout()->activate();
    FormShow();
    // Centred on the main window, within its screen.
    if (QWidget* owner = parentWidget()) PlaceOnScreen(this, owner);
  }
  QDialog::showEvent(e);
}

void TEditorForm::ActionSaveExecute() {
  // On a failed write the window stays open with its edits.
  if (gone_ || !WriteChanges()) return;
  ExecResult = true;
  // Cleared so that the close which follows asks nothing.
  isChanged = false;
  close();
}

void TEditorForm::ActionCancelExecute() {
  // Exit gives the edits up, except while the meter is away: they could not
  // have been written, so closing offers to keep them.
  if (!gone_) isChanged = false;
  close();
}

void TEditorForm::ActionRestoreExecute() {
  if (!env_.restore) return;
  // Nothing changes when the user cancels the file dialog or the backup is refused.
  if (const std::optional<TDateTime> taken = env_.restore(this)) {
    isChanged = true;
    BackupLoaded(*taken);
  }
}

// Escape comes here; it closes the way the close button does.
void TEditorForm::reject() {
  // QDialog::closeEvent rejects a visible dialog through reject(); closing_ sends that call to
  // QDialog::reject instead of back into close(), which would start the close again.
  if (closing_)
    QDialog::reject();
  else
    close();
}

void TEditorForm::closeEvent(QCloseEvent* e) {
  // Keys that moved the cursor, or edits typed back, ask nothing. Cancel
  // returns to editing; a write that cannot be made keeps the window open
  // with its changes.
  if (isChanged && HasEdits()) {
    if (gone_) {
      if (!OfferToSaveEdits()) {
        e->ignore();
        return;
      }
    } else {
      switch (env_.dialogs->YesNoCancel(this, ToQString(question_[TLang(CurLang)]))) {
        case TChoice::Cancel: e->ignore(); return;
        case TChoice::No: break;
        case TChoice::Yes:
          if (!WriteChanges()) {
            e->ignore();
            return;
          }
          // A Yes that wrote counts as Apply for the result of Execute.
          ExecResult = true;
          break;
      }
    }
  }
  // Cleared so a later Execute of the same form starts without pending changes.
  isChanged = false;
  // Set only around the base call, which calls reject() while the dialog is visible.
  closing_ = true;
  QDialog::closeEvent(e);
  closing_ = false;
}

bool TEditorForm::OfferToSaveEdits() {
  const TLang lang = TLang(CurLang);
  switch (env_.dialogs->YesNoCancel(this, ToQString(msg::SaveEditsQuestion[lang]))) {
    case TChoice::Cancel: return false;
    case TChoice::No: return true;
    case TChoice::Yes: break;
  }
  // The subclass may refuse the values after telling the user; the window then stays open.
  const std::optional<std::string> text = EditsFileText();
  if (!text) return false;
  QString name = env_.dialogs->SaveFileName(this, ToQString(msg::SaveEditsTitle[lang]), QString(),
                                            ToQString(EditsFileFilter()[lang]));
  if (name.isEmpty()) return false;  // back to the window, edits and all
  // A name typed without a suffix gets the editor's own, so "edits" becomes "edits" followed by
  // EditsFileSuffix(); a name with any suffix is kept as typed.
  if (QFileInfo(name).suffix().isEmpty()) name += QLatin1String(EditsFileSuffix());
  try {
    WriteWholeFile(TextPath(name.toStdString()), *text);
  } catch (const EInOutError& e) {
    // A failed write keeps the window open, so the edits are not lost.
    env_.dialogs->Error(this, ToQString(msg::EditsNotSaved[lang] + WhereAndWhy(e.Error, lang)));
    return false;
  }
  return true;
}

}  // namespace tarn2
