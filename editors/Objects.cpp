#include "editors/Objects.h"

#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "base/Cp1251.h"
#include "calib/CalibChecks.h"
#include "ui/StringGridView.h"

namespace tarn2 {

namespace {
constexpr int kClientExtra = 5;  // beyond the column widths
constexpr int kGridFrame = 2;
}  // namespace

TTextsForm::TTextsForm(TEditorEnv env, QWidget* parent)
    : TEditorForm(std::move(env), parent, "TextsForm", u"Имена материалов", msg::WriteChangesQuestion) {
  QVBoxLayout* col = CreateToolBar(u"Записать в прибор", u"Сбросить", iconWriteDevice, iconResetNames);
  ObjectsGrid = new TStringGridView(this);
  ObjectsGrid->setObjectName(QStringLiteral("ObjectsGrid"));
  ObjectsGrid->SetColCount(1);
  ObjectsGrid->SetRowCount(TMatNames::kEntries);
  ObjectsGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  ObjectsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  ObjectsGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A name holds what the meter can store: 24 bytes of its code page.
  ObjectsGrid->CellTextAllowed = [](const QString& text) {
    const std::u16string name = text.toStdU16String();
    return !NameStoreProblem(name, ruRU) && ToCp1251(name).size() <= TMatNames::kEntrySize - 1;
  };
  col->addWidget(ObjectsGrid, 1);
  WatchKeys(ObjectsGrid);
  setFixedWidth(350 + kClientExtra);
  FitHeight();
}

// Every name in view: 20 rows of 24 pixels below the tool bar, and the line
// about a meter gone when it shows.
void TTextsForm::FitHeight() {
  int height = ToolBar->sizeHint().height() + TMatNames::kEntries * TStringGridView::kRowHeight + 2 * kGridFrame;
  if (!GoneLabel->isHidden()) height += GoneLabel->heightForWidth(width());
  setFixedHeight(height);
}

void TTextsForm::FormShow() {
  if (const auto link = Link()) link->UpdateNamesGrid(*ObjectsGrid);
  int width = kClientExtra;
  for (int c = 0; c < ObjectsGrid->ColCount(); ++c) width += ObjectsGrid->ColWidth(c);
  setFixedWidth(width);
  isChanged = false;
}

bool TTextsForm::WriteChanges() {
  const auto link = Link();
  if (!link) return true;  // nothing to write to
  // Names the meter would store changed (a pasted or restored one) are
  // refused before a backup or a write.
  std::vector<std::u16string> names;
  for (int r = 0; r < TMatNames::kEntries; ++r) names.push_back(ObjectsGrid->Cell(0, r));
  if (RefuseWrite(msg::NamesRefused, NameStoreProblems(names, TLang(CurLang)))) return false;
  if (env_.beforeWrite && !env_.beforeWrite()) return false;
  link->ApplyNamesGrid(*ObjectsGrid);
  if (env_.afterWrite) env_.afterWrite();
  return true;
}

void TTextsForm::ActionDefaultExecute() {
  if (const auto link = Link()) link->ResetNamesGrid(*ObjectsGrid);
  isChanged = true;
}

void TTextsForm::SetCellsEditable(bool on) {
  ObjectsGrid->SetEditable(on);
  FitHeight();
}

// The backup's names are in the link now; the grid shows them for review.
void TTextsForm::BackupLoaded(const TDateTime&) {
  if (const auto link = Link()) link->UpdateNamesGrid(*ObjectsGrid);
}

}  // namespace tarn2
