#include "editors/Objects.h"

#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "base/Utf.h"
#include "calib/CalibChecks.h"
#include "editors/NameCell.h"
#include "qt/QtText.h"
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
  // A name holds what the meter can store: 24 bytes of its code page. What
  // an edit loses of that is said under the grid.
  ObjectsGrid->setItemDelegate(new TNameCellDelegate(static_cast<TStringGridModel*>(ObjectsGrid->model()),
                                                     ObjectsGrid, [this](const TNameFit& fit) { ShowFitNote(fit); }));
  col->addWidget(ObjectsGrid, 1);
  NoteLabel = new QLabel(this);
  NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
  NoteLabel->setWordWrap(true);
  NoteLabel->setContentsMargins(6, 4, 6, 4);
  NoteLabel->hide();
  col->addWidget(NoteLabel);
  WatchKeys(ObjectsGrid);
  setFixedWidth(350 + kClientExtra);
  FitHeight();
}

// Every name in view: 20 rows of 24 pixels below the tool bar, and the line
// about a meter gone when it shows.
void TTextsForm::FitHeight() {
  int height = ToolBar->sizeHint().height() + TMatNames::kEntries * TStringGridView::kRowHeight + 2 * kGridFrame;
  for (const QLabel* label : {GoneLabel, NoteLabel})
    if (!label->isHidden()) height += label->heightForWidth(width());
  setFixedHeight(height);
}

std::vector<std::u16string> TTextsForm::Names() const {
  std::vector<std::u16string> names;
  for (int r = 0; r < TMatNames::kEntries; ++r) names.push_back(ObjectsGrid->Cell(0, r));
  return names;
}

void TTextsForm::ShowFitNote(const TNameFit& fit) {
  NoteLabel->setText(ToQString(NameFitNote(fit, TLang(CurLang))));
  NoteLabel->show();
  FitHeight();
}

void TTextsForm::ClearOwnTexts() {
  NoteLabel->clear();
  NoteLabel->hide();
  FitHeight();
}

bool TTextsForm::HasEdits() const { return Names() != shown_; }

// A names file of tarn2ctl: the 20 names, one a line, in UTF-8.
std::optional<std::string> TTextsForm::EditsFileText() {
  std::string text;
  for (const std::u16string& name : Names()) text += ToUtf8(name) + '\n';
  return text;
}

const TTextPair& TTextsForm::EditsFileFilter() const { return msg::NamesFileFilter; }

void TTextsForm::FormShow() {
  if (const auto link = Link()) link->UpdateNamesGrid(*ObjectsGrid);
  int width = kClientExtra;
  for (int c = 0; c < ObjectsGrid->ColCount(); ++c) width += ObjectsGrid->ColWidth(c);
  setFixedWidth(width);
  shown_ = Names();
  ClearOwnTexts();
  isChanged = false;
}

bool TTextsForm::WriteChanges() {
  const auto link = Link();
  if (!link) return true;  // nothing to write to
  // Names the meter would store changed (a pasted or restored one) are
  // refused before a backup or a write.
  if (RefuseWrite(msg::NamesRefused, NameStoreProblems(Names(), TLang(CurLang)))) return false;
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
