#include "editors/Materials.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QAbstractItemDelegate>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "archive/FactoryCoeffs.h"
#include "archive/GridFit.h"
#include "archive/NumberText.h"
#include "base/Errors.h"
#include "base/Utf.h"
#include "calib/CalibBackup.h"
#include "calib/CalibChecks.h"
#include "calib/CoeffsCsv.h"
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
  // Told when the cell is left: the view has closed its editor by then.
  connect(CoeffsGrid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { CheckLeftCell(); });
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
  TakeCommas();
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
  if (const auto link = Link()) opened_ = link->MatCoeffs();
  kept_.reset();
  isChanged = false;
}

// The table on screen goes back into the link's memory before the next one
// is shown; a cell that is no number stops it, and the grid keeps the table.
void TViewForm::sTabSensorsChange() {
  const auto link = Link();
  if (!link) return;
  const std::vector<std::u16string> bad = BadCells();
  try {
    if (!bad.empty()) throw EConvertError("bad cells");
    ApplyTable(*link);
  } catch (const EConvertError& e) {
    // The tabs go back to the table the grid still shows.
    {
      const QSignalBlocker sensors(sTabSensors);
      const QSignalBlocker groups(sTabGroups);
      sTabSensors->setCurrentIndex(fOldSensor);
      sTabGroups->setCurrentIndex(fOldGroup);
    }
    if (!RefuseWrite(msg::BadCellsHeading, bad)) TellBadCell(e);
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
  if (RefuseWrite(msg::CoeffsRefused, BadCells())) return false;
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

namespace {

enum class TCellFault { None, NotANumber, OutOfRange, NotFinite };

TCellFault CoeffCellFault(const std::u16string& cell) {
  float v = 0;
  if (TryParseCoeff(cell, v)) return std::isfinite(v) ? TCellFault::None : TCellFault::NotFinite;
  // A number too large for single precision ("1e400") is no typing slip.
  std::string ascii;
  for (const char16_t c : cell) {
    if (c > 0x7F) return TCellFault::NotANumber;
    ascii += c == DecimalSeparator() ? '.' : char(c);
  }
  const char* begin = ascii.c_str();
  char* end = nullptr;
  const double d = std::strtod(begin, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  const bool number = end != begin && end && *end == 0 && ascii.find_first_of("nNiIxX") == std::string::npos;
  return number && std::fabs(d) > FLT_MAX ? TCellFault::OutOfRange : TCellFault::NotANumber;
}

}  // namespace

void TViewForm::TakeCommas() {
  const char16_t sep = DecimalSeparator();
  if (sep == u',') return;
  for (int r = 1; r < CoeffsGrid->RowCount(); ++r)
    for (int c = 1; c < CoeffsGrid->ColCount(); ++c) {
      std::u16string cell = CoeffsGrid->Cell(c, r);
      if (cell.find(u',') == std::u16string::npos) continue;
      std::replace(cell.begin(), cell.end(), u',', sep);
      float v = 0;
      if (TryParseCoeff(cell, v)) CoeffsGrid->SetCell(c, r, cell);
    }
}

std::optional<std::u16string> TViewForm::CellProblem(int col, int row) const {
  // A cell left as shown keeps the meter's value, whatever it reads.
  const size_t at = size_t((row - 1) * (CoeffsGrid->ColCount() - 1) + (col - 1));
  if (at < shown_.size() && CoeffsGrid->Cell(col, row) == shown_[at]) return std::nullopt;
  std::u16string cell = CoeffsGrid->Cell(col, row);
  if (DecimalSeparator() != u',') std::replace(cell.begin(), cell.end(), u',', DecimalSeparator());
  const TCellFault fault = CoeffCellFault(cell);
  if (fault == TCellFault::None) return std::nullopt;
  const TLang lang = TLang(CurLang);
  // Rows from 1, each with its material's name, as the grid shows them.
  std::u16string line = sTabGroups->tabText(fOldGroup).toStdU16String() + u", " +
                        sTabSensors->tabText(fOldSensor).toStdU16String() + u", " + msg::MaterialWord[lang] +
                        FromAscii(std::to_string(row)) + u" (" + CoeffsGrid->Cell(0, row) + u"), " +
                        CoeffsGrid->Cell(col, 0);
  const std::u16string typed = CoeffsGrid->Cell(col, row);
  switch (fault) {
    case TCellFault::NotFinite: return line + msg::NotFinite[lang] + typed;
    case TCellFault::OutOfRange: return line + u": " + msg::NotAFloat[lang] + typed + msg::CellOutOfRange[lang];
    default: return line + u": " + msg::NotAFloat[lang] + typed + msg::NotAFloatEnd[lang];
  }
}

std::vector<std::u16string> TViewForm::BadCells() const {
  std::vector<std::u16string> lines;
  for (int r = 1; r < CoeffsGrid->RowCount(); ++r)
    for (int c = 1; c < CoeffsGrid->ColCount(); ++c)
      if (auto line = CellProblem(c, r)) lines.push_back(std::move(*line));
  return lines;
}

void TViewForm::CheckLeftCell() {
  if (!isVisible() || Gone() || !CoeffsGrid->CellsEditable()) return;
  const QModelIndex at = CoeffsGrid->currentIndex();
  if (!at.isValid()) return;
  const int col = at.column(), row = at.row() + CoeffsGrid->FixedRows();
  if (col < 1 || row < 1 || row >= CoeffsGrid->RowCount() || col >= CoeffsGrid->ColCount()) return;
  if (const auto line = CellProblem(col, row)) env_.dialogs->Error(this, ToQString(*line));
}

bool TViewForm::HasEdits() const {
  const auto link = Link();
  if (!link) return false;
  if (std::memcmp(&link->MatCoeffs(), &opened_, sizeof opened_) != 0) return true;
  size_t at = 0;
  for (int r = 1; r < CoeffsGrid->RowCount(); ++r)
    for (int c = 1; c < CoeffsGrid->ColCount(); ++c, ++at)
      if (at >= shown_.size() || CoeffsGrid->Cell(c, r) != shown_[at]) return true;
  return at != shown_.size();
}

// A coefficient CSV of tarn2ctl: every group with the table on screen taken in.
std::optional<std::string> TViewForm::EditsFileText() {
  const auto link = Link();
  if (!link) return std::nullopt;
  if (RefuseWrite(msg::EditsNotSavedCells, BadCells())) return std::nullopt;
  try {
    ApplyTable(*link);
  } catch (const EConvertError& e) {
    TellBadCell(e);
    return std::nullopt;
  }
  return CoeffsToCsv(link->MatCoeffs(), link->MatNames(), TLang(CurLang));
}

const TTextPair& TViewForm::EditsFileFilter() const { return msg::CoeffsFileFilter; }

// Tables edited before the one on screen are in the link's memory: a link
// made anew for the returning meter gets them back.
void TViewForm::KeepEdits(ITarn2& link) { kept_ = link.MatCoeffs(); }

void TViewForm::GiveBackEdits(ITarn2& link) {
  if (kept_) link.MatCoeffs() = *kept_;
  kept_.reset();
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
