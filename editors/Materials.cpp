#include "editors/Materials.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "archive/FactoryCoeffs.h"
#include "archive/GridFit.h"
#include "archive/NumberText.h"
#include "base/Errors.h"
#include "base/Utf.h"
#include "calib/CalibBackup.h"
#include "calib/CalibChecks.h"
#include "editors/SideTabBar.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"
#include "ui/StringGridView.h"

namespace tarn2 {

namespace {
constexpr int kClientWidth = 501;
constexpr int kClientHeight = 710;
constexpr int kMinWidth = 300;
constexpr int kMinHeight = 400;
constexpr int kSensorTabs = 3;  // the built-in sensor has no tab
constexpr int kFitExtra = 15;   // what the column fitting adds to a text
}  // namespace

TViewForm::TViewForm(TEditorEnv env, QWidget* parent)
    : TEditorForm(std::move(env), parent, "ViewForm", u"Редактирование коэффициентов", msg::SaveSettingQuestion) {
  QVBoxLayout* outer = CreateToolBar(u"Применить", u"Очистить", iconApply, iconClear);

  auto* area = area_ = new QWidget(this);
  auto* col = new QVBoxLayout(area);
  col->setContentsMargins(4, 4, 4, 4);
  col->setSpacing(0);
  sTabSensors = new QTabBar(area);
  sTabSensors->setObjectName(QStringLiteral("sTabSensors"));
  sTabSensors->setExpanding(false);
  sTabSensors->setDrawBase(true);
  for (int i = 0; i < kSensorTabs; ++i) sTabSensors->addTab(ToQString(msg::SensorNames[i].ru));
  col->addWidget(sTabSensors);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  sTabGroups = new TSideTabBar(area);
  sTabGroups->setObjectName(QStringLiteral("sTabGroups"));
  for (int i = 0; i < kCoeffGroups; ++i) sTabGroups->addTab(ToQString(msg::GroupNames[i].ru));
  row->addWidget(sTabGroups, 0, Qt::AlignTop);
  CoeffsGrid = new TStringGridView(area);
  CoeffsGrid->setObjectName(QStringLiteral("CoeffsGrid"));
  CoeffsGrid->setFont(QFont(QStringLiteral("Tahoma"), 8));
  CoeffsGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  CoeffsGrid->SetGreyReadOnly(true);
  row->addWidget(CoeffsGrid, 1);
  col->addLayout(row, 1);

  // Lines under the grid: why a table takes no input, what Clear or a backup did.
  for (QLabel** label : {&LockLabel, &NoteLabel}) {
    *label = new QLabel(area);
    (*label)->setWordWrap(true);
    (*label)->setContentsMargins(2, 4, 2, 0);
    (*label)->hide();
    col->addWidget(*label);
  }
  LockLabel->setObjectName(QStringLiteral("LockLabel"));
  NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
  outer->addWidget(area, 1);

  WatchKeys(CoeffsGrid);
  WatchKeys(CoeffsGrid->FrozenView());
  connect(sTabSensors, &QTabBar::currentChanged, this, [this] { sTabSensorsChange(); });
  connect(sTabGroups, &QTabBar::currentChanged, this, [this] { sTabSensorsChange(); });

  setSizeGripEnabled(true);
  setMinimumSize(kMinWidth, kMinHeight);
  resize(kClientWidth, kClientHeight);
}

void TViewForm::SelectFirstTabs() {
  const QSignalBlocker sensors(sTabSensors);
  const QSignalBlocker groups(sTabGroups);
  sTabSensors->setCurrentIndex(0);
  sTabGroups->setCurrentIndex(0);
}

void TViewForm::ShowTable(int32_t sensor, int32_t group) {
  if (const auto link = Link()) {
    link->UpdateCoeffsGrid(sensor, group, *CoeffsGrid);
    RememberShown();
  }
  FitGridColumns(*CoeffsGrid);
  ShowLock();
}

void TViewForm::RememberShown() {
  shown_.clear();
  for (int r = 1; r < CoeffsGrid->RowCount(); ++r)
    for (int c = 1; c < CoeffsGrid->ColCount(); ++c) shown_.push_back(CoeffsGrid->Cell(c, r));
}

// The grid carries four digits of each value: a cell left as it was shown
// keeps the exact value it stands for, so that applying an unchanged table,
// a backup's or the factory one, changes nothing.
void TViewForm::ApplyTable(ITarn2& link) {
  const bool valid = fOldGroup >= 0 && fOldGroup < kCoeffGroups;
  const TCoeffGroup before = valid ? link.MatCoeffs()[size_t(fOldGroup)] : TCoeffGroup{};
  const auto keepUnchanged = [&] {
    if (!valid) return;
    TCoeffGroup& g = link.MatCoeffs()[size_t(fOldGroup)];
    const int cols = std::max(CoeffsGrid->ColCount() - 1, 0);
    for (int r = 0; r + 1 < CoeffsGrid->RowCount() && r < TCoeffGroup::kMaterials; ++r)
      for (int j = 0; j < 4 && j < cols; ++j) {
        const size_t at = size_t(r * cols + j);
        if (at < shown_.size() && CoeffsGrid->Cell(j + 1, r + 1) == shown_[at])
          g.At(r, fOldSensor, j) = before.At(r, fOldSensor, j);
      }
  };
  try {
    link.ApplyCoeffsGrid(fOldSensor, fOldGroup, *CoeffsGrid);
  } catch (const EConvertError&) {
    keepUnchanged();
    throw;
  }
  keepUnchanged();
}

// The fonts of this system may want more than the designed width: the
// window grows so that the widest group shows every column unscrolled.
void TViewForm::WidenToTables() {
  const auto link = Link();
  if (!link) return;
  int widest = 0;
  for (int group = 0; group < kCoeffGroups; ++group) {
    link->UpdateCoeffsGrid(0, group, *CoeffsGrid);
    int width = 0;
    for (int c = 0; c < CoeffsGrid->ColCount(); ++c) {
      int col = 0;
      for (int r = 0; r < CoeffsGrid->RowCount(); ++r)
        col = std::max(col, CoeffsGrid->TextWidth(CoeffsGrid->Cell(c, r)));
      width += col + kFitExtra;
    }
    widest = std::max(widest, width);
  }
  const QMargins m = layout()->contentsMargins() + area_->layout()->contentsMargins();
  const int needed = widest + sTabGroups->sizeHint().width() + 2 * CoeffsGrid->frameWidth() +
                     CoeffsGrid->verticalScrollBar()->sizeHint().width() + m.left() + m.right();
  if (width() < needed) resize(needed, height());
}

void TViewForm::FormShow() {
  fOldSensor = 0;
  fOldGroup = 0;
  SelectFirstTabs();
  note_ = TNote::None;
  ShowNote();
  WidenToTables();
  ShowTable(0, 0);
  // Again once shown: a hidden grid does not know its width yet.
  QTimer::singleShot(0, this, [this] { FitGridColumns(*CoeffsGrid); });
  isChanged = false;
}

// The table on screen goes back into the link's memory before the next one
// is shown; a cell that is no number stops it, and the grid keeps the table.
void TViewForm::sTabSensorsChange() {
  const auto link = Link();
  if (!link) return;
  try {
    ApplyTable(*link);
  } catch (const EConvertError& e) {
    // The tabs go back to the table the grid still shows.
    {
      const QSignalBlocker sensors(sTabSensors);
      const QSignalBlocker groups(sTabGroups);
      sTabSensors->setCurrentIndex(fOldSensor);
      sTabGroups->setCurrentIndex(fOldGroup);
    }
    TellBadCell(e);
    return;
  }
  const int sensor = sTabSensors->currentIndex(), group = sTabGroups->currentIndex();
  fOldSensor = sensor;
  fOldGroup = group;
  ShowTable(sensor, group);
}

bool TViewForm::WriteChanges() {
  const auto link = Link();
  if (!link) return true;  // nothing to write to
  try {
    ApplyTable(*link);
  } catch (const EConvertError& e) {
    TellBadCell(e);
    return false;
  }
  // "nan" and "inf" read as numbers, but no meter may get them.
  if (RefuseWrite(msg::CoeffsRefused, ImpossibleCoeffs(link->MatCoeffs(), link->MatNames(), TLang(CurLang))))
    return false;
  if (env_.beforeWrite && !env_.beforeWrite()) return false;
  link->WriteMatCoeffs();
  if (env_.afterWrite) env_.afterWrite();
  return true;
}

void TViewForm::ActionDefaultExecute() {
  const auto link = Link();
  if (!link) return;
  link->ResetCoeffsGrid();
  fOldSensor = 0;
  fOldGroup = 0;
  SelectFirstTabs();
  ShowTable(0, 0);
  isChanged = true;
  // The built-in table knows only part of the factory values: say so.
  const std::shared_ptr<const TFactoryTable> table = FactoryTable();
  factoryKnown_ = int(std::count(table->known.begin(), table->known.end(), true));
  note_ = table->Complete() ? TNote::None : TNote::Factory;
  ShowNote();
}

void TViewForm::BackupLoaded(const TDateTime& taken) {
  fOldSensor = 0;
  fOldGroup = 0;
  SelectFirstTabs();
  ShowTable(0, 0);
  backupTaken_ = taken;
  note_ = TNote::Backup;
  ShowNote();
}

void TViewForm::ShowNote() {
  const TLang lang = TLang(CurLang);
  switch (note_) {
    case TNote::None: NoteLabel->clear(); break;
    case TNote::Factory:
      NoteLabel->setText(
          ToQString(msg::FactoryKnown[lang] + FromAscii(std::to_string(factoryKnown_)) + msg::FactoryKnownEnd[lang]));
      break;
    case TNote::Backup:
      NoteLabel->setText(
          ToQString(msg::BackupLoaded[lang] + FromAscii(BackupTimeText(backupTaken_)) + msg::BackupLoadedEnd[lang]));
      break;
  }
  NoteLabel->setVisible(note_ != TNote::None);
}

void TViewForm::TellBadCell(const EConvertError& e) {
  const TLang lang = TLang(CurLang);
  for (int r = 1; r < CoeffsGrid->RowCount(); ++r)
    for (int c = 1; c < CoeffsGrid->ColCount(); ++c) {
      float v = 0;
      const std::u16string cell = CoeffsGrid->Cell(c, r);
      if (TryParseCoeff(cell, v)) continue;
      env_.dialogs->Error(this, ToQString(msg::NotAFloat[lang] + cell + msg::NotAFloatEnd[lang]));
      return;
    }
  env_.dialogs->Error(this, QString::fromUtf8(e.what()));
}

void TViewForm::SetCellsEditable(bool on) {
  CoeffsGrid->SetEditable(on);
  ShowLock();
}

void TViewForm::ShowLock() {
  // Only the tables the meter's sensors do not use; a meter that went away
  // is told above the grid.
  const bool locked = !Gone() && !CoeffsGrid->Enabled() && fOldGroup >= 0 && fOldGroup < kCoeffGroups;
  const TLang lang = TLang(CurLang);
  LockLabel->setText(locked ? ToQString(msg::TableReadOnly[lang] + std::u16string(msg::GroupNames[fOldGroup][lang]) +
                                        msg::TableReadOnlyEnd[lang])
                            : QString());
  LockLabel->setVisible(locked);
}

void TViewForm::ClearOwnTexts() {
  NoteLabel->clear();
  LockLabel->clear();
}

void TViewForm::OwnLanguageSteps() {
  const TLang lang = TLang(CurLang);
  for (int i = 0; i < kSensorTabs; ++i) sTabSensors->setTabText(i, ToQString(msg::SensorNames[i][lang]));
  for (int i = 0; i < kCoeffGroups; ++i) sTabGroups->setTabText(i, ToQString(msg::GroupNames[i][lang]));
  ShowNote();
  ShowLock();
}

void TViewForm::resizeEvent(QResizeEvent* e) {
  TEditorForm::resizeEvent(e);
  FitGridColumns(*CoeffsGrid);
}

}  // namespace tarn2
