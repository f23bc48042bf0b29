#include "app/ResultsPane.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/PlaceColumns.h"
#include "app/ResultDocument.h"
#include "app/ResultFilterBar.h"
#include "archive/CommentText.h"
#include "archive/DryingGoals.h"
#include "archive/GridFit.h"
#include "archive/ResultFilter.h"
#include "archive/ResultTable.h"
#include "i18n/GoalWindowTexts.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "report/VerdictColours.h"
#include "ui/StringGridView.h"

namespace tarn2 {

namespace {

// The day of the oldest or the newest result held; none for an empty store.
QDate DayOf(const std::vector<TArchResult>& store, bool newest) {
  if (store.empty()) return {};
  const auto [lo, hi] = std::minmax_element(store.begin(), store.end(), [](const TArchResult& a, const TArchResult& b) {
    return a.data.datetime < b.data.datetime;
  });
  const TDevDateTime d = DevSecsToDevDateTime((newest ? hi : lo)->data.datetime);
  return QDate(2000 + d.Year, d.Month, d.Day);
}

constexpr int kHumidityColumn = 4;

// Light tints under dark text, the same in every theme, so each theme keeps
// them legible; the mark tells the verdict without the colour.
TCellLook VerdictLook(TVerdict v) {
  QString mark;
  switch (v) {
    case TVerdict::None: return {};
    case TVerdict::Within: mark = ToQString(msg::GoalMarks[0]); break;
    case TVerdict::Below: mark = ToQString(msg::GoalMarks[1]); break;
    case TVerdict::Above: mark = ToQString(msg::GoalMarks[2]); break;
  }
  const TVerdictColours c = VerdictColours(v);
  return {c.background, c.foreground, mark};
}

}  // namespace

TResultsPane::TResultsPane(TResultDocument& document, int commentHeight, QWidget* parent)
    : QWidget(parent), document_(document) {
  setObjectName(QStringLiteral("TabControlTableArea"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(2, 2, 2, 2);
  col->setSpacing(0);
  filter_ = new TResultFilterBar(this);
  filter_->Changed = [this] { FilterChanged(); };
  col->addWidget(filter_);
  TabControlTable = new QTabBar(this);
  TabControlTable->setObjectName(QStringLiteral("TabControlTable"));
  TabControlTable->addTab(ToQString(msg::KindNames[0].ru));
  TabControlTable->addTab(ToQString(msg::KindNames[1].ru));
  TabControlTable->setExpanding(false);
  TabControlTable->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 150px; min-height: 20px; }"));
  col->addWidget(TabControlTable);
  CommentSplitter = new QSplitter(Qt::Vertical, this);
  CommentSplitter->setObjectName(QStringLiteral("CommentSplitter"));
  CommentSplitter->setChildrenCollapsible(false);
  BasicGrid = new TStringGridView(CommentSplitter);
  BasicGrid->setObjectName(QStringLiteral("BasicGrid"));
  BasicGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  BasicGrid->SetEditable(false);
  // Tab leaves the table for the comment box: moving cell by cell means
  // nothing where whole rows are chosen, and would keep the focus for good.
  BasicGrid->setTabKeyNavigation(false);
  BasicGrid->SetCellLook([this](int col, int row) { return GoalLook(col, row); });
  CommentMemo = new QPlainTextEdit(CommentSplitter);
  CommentMemo->setObjectName(QStringLiteral("CommentMemo"));
  CommentMemo->installEventFilter(this);
  // A comment is a line or a few; Tab goes on to the next field.
  CommentMemo->setTabChangesFocus(true);
  CommentSplitter->addWidget(BasicGrid);
  CommentSplitter->addWidget(CommentMemo);
  CommentSplitter->setStretchFactor(0, 1);
  CommentSplitter->setStretchFactor(1, 0);
  CommentSplitter->setSizes({400, commentHeight});
  // The splitter's own sizes mean nothing while the area is hidden or not
  // yet laid out: the height the user gives the box is reported as it is set.
  connect(CommentSplitter, &QSplitter::splitterMoved, this, [this] {
    if (const int h = CommentHeight(); h > 0) emit CommentHeightChanged(h);
  });
  col->addWidget(CommentSplitter, 1);

  connect(TabControlTable, &QTabBar::currentChanged, this, [this] { TabControlTableChange(); });
  connect(BasicGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { emit ContextMenuRequested(BasicGrid->viewport()->mapToGlobal(at)); });
  connect(BasicGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TResultsPane::SelectionChanged);
  BasicGrid->OnSelectCell = [this](int /*column*/, int row) { BasicGridSelectCell(row); };
  // Rows that now need a scroll bar take its width from the columns.
  BasicGrid->OnClientWidthChanged = [this] { ScheduleFit(); };
  connect(&document_, &TResultDocument::AboutToChange, this, &TResultsPane::Detach);
  connect(&document_, &TResultDocument::AboutToChange, this, &TResultsPane::PlacesChanged);
}

TResultsPane::~TResultsPane() {
  // The grid goes with the child widgets, after this pane is gone: it must not call back.
  BasicGrid->OnClientWidthChanged = nullptr;
  BasicGrid->OnSelectCell = nullptr;
}

void TResultsPane::SetGoals(std::shared_ptr<const TDryingGoals> goals) {
  goals_ = std::move(goals);
  filter_->SetGoals(goals_);  // a change of the filter refills the table
  BasicGrid->viewport()->update();
}

std::optional<TCellLook> TResultsPane::GoalLook(int col, int row) const {
  if (!goals_ || col != kHumidityColumn || shown_.Grad() != 0) return std::nullopt;
  const int64_t place = RowPlace(row);
  const std::vector<TArchResult>* results = document_.Results();
  if (place < 0 || !results || size_t(place) >= results->size()) return std::nullopt;
  const TVerdict v = goals_->Judge((*results)[size_t(place)].data);
  if (v == TVerdict::None) return std::nullopt;
  return VerdictLook(v);
}

int TResultsPane::Grad() const { return TabControlTable->currentIndex(); }

void TResultsPane::SetGrad(int grad) { TabControlTable->setCurrentIndex(grad); }

std::pair<int, int> TResultsPane::SelectedRows() const {
  // An empty block: Top past Bottom.
  if (noneSelected_ && !BasicGrid->selectionModel()->hasSelection())
    return {BasicGrid->FixedRows(), BasicGrid->FixedRows() - 1};
  const TGridRect r = BasicGrid->Selection();
  return {r.Top, r.Bottom};
}

std::vector<size_t> TResultsPane::SelectedPlaces() const {
  const auto [top, bottom] = SelectedRows();
  return shown_.Places(top - 1, bottom - top + 1);
}

int TResultsPane::CommentHeight() const {
  const QList<int> sizes = CommentSplitter->sizes();
  return CommentSplitter->isVisible() && sizes.size() == 2 ? sizes[1] : 0;
}

void TResultsPane::SetCommentHeight(int height) {
  CommentSplitter->setSizes({qMax(1, CommentSplitter->height() - height), height});
}

void TResultsPane::SetLanguage(TLang lang) {
  for (int i = 0; i < 2; ++i) TabControlTable->setTabText(i, ToQString(msg::KindNames[i][lang]));
  filter_->SetLanguage(lang);
  // The headers and sensor names are those of the language the table was
  // made in: made again, with the same rows selected and the same result
  // in the comment box.
  if (document_.Held() && document_.Link()->GetLang() != shown_.Lang()) {
    const auto [top, bottom] = SelectedRows();
    const bool none = bottom < top;
    const int current = lastSelectRow;
    Refill();
    if (none) {
      BasicGrid->SetSelection({BasicGrid->FixedCols(), current, BasicGrid->FixedCols(), current});
      BasicGrid->selectionModel()->clearSelection();
    } else {
      BasicGrid->SetSelection({BasicGrid->FixedCols(), top, BasicGrid->FixedCols(), bottom});
    }
    noneSelected_ = none;
    lastSelectRow = current;
    ShowComment(RowPlace(current));
  }
  FitColumns();
}

void TResultsPane::FitColumns() { FitGridColumns(*BasicGrid); }

void TResultsPane::ScheduleFit() {
  if (fitPending_) return;
  fitPending_ = true;
  QTimer::singleShot(0, this, [this] {
    fitPending_ = false;
    FitColumns();
  });
}

// --- the rows -----------------------------------------------------------------

void TResultsPane::Refill() {
  Detach();
  const int grad = Grad();
  const std::vector<TArchResult>* results = document_.Results();
  if (!results) {
    shown_ = TShownRows();
  } else {
    const std::shared_ptr<ITarn2>& link = document_.Link();
    filter_->SetMaterials(MaterialsPresent(*results));
    filter_->SetDateSpan(DayOf(*results, false), DayOf(*results, true));
    if (placesStale_ && ReadPlaces) places_ = ReadPlaces(link->DevInfo().SerialNumber);
    placesStale_ = false;
    filter_->SetPlaces(places_->Sites(), [this](const std::u16string& site) { return places_->Points(site); });
    // One look-up in the map per result: the places were read once.
    std::function<bool(const TBaseResult&)> keep;
    if (const std::optional<std::pair<std::u16string, std::optional<std::u16string>>> at = filter_->Place())
      keep = [this, at](const TBaseResult& r) {
        const TResultPlaces::TPlace* p = places_->Of(r);
        return p && p->site == at->first && (!at->second || p->point == *at->second);
      };
    shown_ = TShownRows::Make(*results, grad, FilterFor(filter_->Filter(), grad), link->GetLang(), keep);
    std::optional<TPlaceColumns> withPlaces;
    if (placeColumns_)
      withPlaces.emplace(
          *BasicGrid,
          [this, results](int row) {
            const int64_t place = shown_.Place(row);
            return place < 0 ? nullptr : places_->Of((*results)[size_t(place)].data);
          },
          link->GetLang());
    IStringGrid& grid = withPlaces ? static_cast<IStringGrid&>(*withPlaces) : *BasicGrid;
    if (shown_.Filtered())
      FillResultGrid(*results, grad, shown_.AllPlaces(), link->GetLang(), grid);
    else
      link->UpdateResultGrid(grad, grid);
  }
  emit Refilled();
}

void TResultsPane::PlacesChanged() { placesStale_ = true; }

void TResultsPane::SetPlaceColumns(bool shown) {
  if (shown == placeColumns_) return;
  placeColumns_ = shown;
  if (document_.Held()) Reload(SelectedRows().first);
}

void TResultsPane::Reload(int row) {
  Refill();
  FitColumns();
  SelectRow(row);
}

// The box then shows the first row of what the filter lets through.
void TResultsPane::FilterChanged() {
  if (!document_.Held()) return;
  Reload(BasicGrid->FixedRows());
}

void TResultsPane::TabControlTableChange() {
  if (!document_.Held()) return;
  Refill();
  // A row last picked on the other tab may not exist here: the box then
  // shows, and edits, the top selected row rather than no result at all.
  if (lastSelectRow < BasicGrid->FixedRows() || lastSelectRow >= BasicGrid->RowCount())
    lastSelectRow = SelectedRows().first;
  ShowComment(RowPlace(lastSelectRow));
  FitColumns();
  emit TabChanged(Grad());
}

int64_t TResultsPane::RowPlace(int row) const { return shown_.Place(int64_t(row) - 1); }

// --- selection ----------------------------------------------------------------

void TResultsPane::SelectRow(int row) {
  noneSelected_ = false;
  const int fixed = BasicGrid->FixedRows();
  // Row 0 holds the titles, fixed or not: a table of it alone has no result.
  if (BasicGrid->RowCount() > std::max(fixed, 1)) {
    row = std::clamp(row, fixed, BasicGrid->RowCount() - 1);
    BasicGrid->SetSelection({BasicGrid->FixedCols(), row, BasicGrid->FixedCols(), row});
  } else {
    // No result to select: the title row must not look selected.
    row = fixed;
    BasicGrid->selectionModel()->clear();
  }
  lastSelectRow = row;
  ShowComment(RowPlace(row));
}

void TResultsPane::SelectPlaces(const std::vector<size_t>& places) {
  std::vector<int> rows;
  for (size_t place : places)
    if (const int64_t row = shown_.RowOfPlace(place); row >= 0) rows.push_back(int(row));
  if (rows.empty()) return SelectRow(BasicGrid->FixedRows());
  std::sort(rows.begin(), rows.end());
  const int fixed = BasicGrid->FixedRows();
  const int first = rows.front() + fixed, last = rows.back() + fixed;
  BasicGrid->SetSelection({BasicGrid->FixedCols(), first, BasicGrid->FixedCols(), first});
  if (last - first + 1 == int(rows.size())) {
    BasicGrid->SetSelection({BasicGrid->FixedCols(), first, BasicGrid->FixedCols(), last});
  } else {
    // Other results lie between them now (the filter was changed): the
    // grid holds one block of rows, and a block would take those too.
    // Nothing is selected; the first of them is the current row.
    BasicGrid->selectionModel()->clearSelection();
    noneSelected_ = true;
  }
  static_cast<QTableView*>(BasicGrid)->scrollTo(BasicGrid->model()->index(first - fixed, 0));
  lastSelectRow = first;
  ShowComment(RowPlace(lastSelectRow));
}

void TResultsPane::PickPlace(size_t place) {
  const int64_t row = shown_.RowOfPlace(place);
  if (row < 0) return;
  StoreComment();
  SelectRow(int(row) + BasicGrid->FixedRows());
  static_cast<QTableView*>(BasicGrid)->scrollTo(BasicGrid->model()->index(int(row), 0));
}

void TResultsPane::BasicGridSelectCell(int row) {
  if (row == lastSelectRow || !document_.Held()) return;
  StoreComment();
  ShowComment(RowPlace(row));
  lastSelectRow = row;
}

// --- the comment box ----------------------------------------------------------

void TResultsPane::ShowComment(int64_t place) {
  CommentMemo->blockSignals(true);
  CommentMemo->clear();
  commentPlace_ = place;
  if (place >= 0) {
    QStringList lines;
    for (const std::u16string& line : LinesFromComment(document_.Comment(size_t(place)))) lines << ToQString(line);
    // As the box's lines read back: a trailing line break ends the last
    // line, so a last line that is empty needs one of its own.
    QString text = lines.join(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty()) text += QLatin1Char('\n');
    CommentMemo->setPlainText(text);
  }
  CommentMemo->document()->setModified(false);
  // Typing into a box that shows no result would go nowhere.
  CommentMemo->setEnabled(document_.Held() && place >= 0);
  CommentMemo->blockSignals(false);
}

void TResultsPane::Detach() {
  StoreComment();
  commentPlace_ = -1;
}

void TResultsPane::Clear() {
  Detach();
  CommentMemo->clear();
  CommentMemo->document()->setModified(false);
}

// The box's text goes to the result whose comment it shows, so no comment is
// ever written over another result's.
// Only typed text is stored: browsing leaves comments as they were written.
void TResultsPane::StoreComment() {
  if (commentPlace_ < 0 || !CommentMemo->document()->isModified()) return;
  // The box's lines: an empty box has none, and a line break at the very end
  // closes the last line rather than starting another.
  const QString text = CommentMemo->toPlainText();
  QStringList parts;
  if (!text.isEmpty()) parts = text.split(QLatin1Char('\n'));
  if (parts.size() > 1 && parts.back().isEmpty()) parts.removeLast();
  std::vector<std::u16string> lines;
  for (const QString& p : parts) lines.push_back(p.toStdU16String());
  const std::u16string comment = CommentFromLines(lines);
  CommentMemo->document()->setModified(false);
  document_.SetComment(size_t(commentPlace_), comment);  // an unchanged text changes nothing
}

bool TResultsPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CommentMemo) {
    if (event->type() == QEvent::ShortcutOverride) {
      // The window's copy shortcut copies table rows even here.
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Copy)) {
        event->ignore();
        return true;
      }
    } else if (event->type() == QEvent::KeyPress) {
      // Stored before the key takes effect, as typed characters arrive.
      if (!static_cast<QKeyEvent*>(event)->text().isEmpty()) StoreComment();
    } else if (event->type() == QEvent::FocusOut) {
      StoreComment();
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarn2
