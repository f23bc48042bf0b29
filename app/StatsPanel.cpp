#include "app/StatsPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "archive/NumberText.h"
#include "i18n/AnalysisTexts.h"
#include "i18n/GoalTexts.h"
#include "qt/QtText.h"

namespace tarn2 {

namespace {
constexpr int kColumns = 7;
constexpr int kGoalColumns = 4;  // within, below, above, share within
}  // namespace

int TStatsPanel::Columns() const { return goals_.empty() ? kColumns : kColumns + kGoalColumns; }

TStatsPanel::TStatsPanel(QWidget* parent) : QGroupBox(ToQString(u"Статистика"), parent) {
  setObjectName(QStringLiteral("StatsPanel"));
  auto* col = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  scope_ = new QLabel(this);
  scope_->setObjectName(QStringLiteral("StatsScope"));
  copy_ = new QPushButton(ToQString(u"Копировать"), this);
  copy_->setObjectName(QStringLiteral("StatsCopy"));
  connect(copy_, &QPushButton::clicked, this, [this] { Copy(); });
  top->addWidget(scope_, 1);
  top->addWidget(copy_);
  col->addLayout(top);
  table_ = new QTableWidget(0, kColumns, this);
  table_->setObjectName(QStringLiteral("StatsTable"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  // Columns as wide as their texts, the last one filling the rest; wider
  // than the pane, they scroll by the pixel to the last one.
  table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  table_->viewport()->installEventFilter(this);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  col->addWidget(table_);
  SetLanguage(ruRU);
}

std::string TStatsPanel::Text() const {
  const char16_t point = DecimalSeparator();
  return StatsTsv(rows_, point < 0x80 ? char(point) : '.', goals_.empty() ? nullptr : &goals_);
}

void TStatsPanel::Show(std::vector<TStatsRow> rows, bool selected, size_t results,
                       std::vector<std::optional<TGoalCounts>> goals) {
  rows_ = std::move(rows);
  goals_ = std::move(goals);
  selected_ = selected;
  results_ = results;
  Fill();
}

// The table anew from the rows, in the panel's language.
void TStatsPanel::Fill() {
  const int columns = Columns();
  if (table_->columnCount() != columns) {
    table_->setColumnCount(columns);
    SetHeaders();
  }
  // The cells show what the copy gives: one formatting for both; the share
  // within is the panel's own, for reading at a glance.
  const QStringList lines = QString::fromStdString(Text()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  table_->setRowCount(int(lines.size()) - 1);
  for (int r = 1; r < lines.size(); ++r) {
    QStringList cells = lines[r].split(QLatin1Char('\t'));
    if (!goals_.empty()) {
      const std::optional<TGoalCounts>& counts = goals_[size_t(r - 1)];
      cells << (counts && counts->Judged() ? QString::number(qRound(counts->ShareWithin() * 100)) + QLatin1Char('%')
                                           : QString());
    }
    // A material without a name reads as it does in the filter; the copy
    // keeps the name as stored.
    if (rows_[size_t(r - 1)].Material.empty() && !cells.isEmpty()) cells[0] = ToQString(msg::FilterNoName[lang_]);
    for (int c = 0; c < columns; ++c) {
      auto* item = new QTableWidgetItem(c < cells.size() ? cells[c] : QString());
      if (c > 0 && c != kColumns - 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(r - 1, c, item);
    }
  }
  FitColumns();
  ShowScope();
}

// Cells and headers both set the widths: a language switch refits too.
void TStatsPanel::FitColumns() {
  table_->resizeColumnsToContents();
  lastWidth_ = table_->columnCount() > 0 ? table_->columnWidth(table_->columnCount() - 1) : 0;
  FillWidth();
}

// The last column takes the room the others leave, never less than its
// text: a stretched last section would be squeezed instead of scrolled to.
void TStatsPanel::FillWidth() {
  const int last = table_->columnCount() - 1;
  if (last < 0) return;
  int others = 0;
  for (int c = 0; c < last; ++c) others += table_->columnWidth(c);
  const int width = std::max(lastWidth_, table_->viewport()->width() - others);
  if (table_->columnWidth(last) != width) table_->setColumnWidth(last, width);
}

QSize TStatsPanel::Wanted(int rows) const {
  int width = 2 * table_->frameWidth() + lastWidth_;
  for (int c = 0; c + 1 < table_->columnCount(); ++c) width += table_->columnWidth(c);
  int height = 2 * table_->frameWidth() + table_->horizontalHeader()->height();
  for (int r = 0; r < std::max(1, rows); ++r)
    height += r < table_->rowCount() ? table_->rowHeight(r) : table_->verticalHeader()->defaultSectionSize();
  // Around the table: the frame's title and margins, the scope line.
  return QSize(width, height) + (size() - table_->size());
}

bool TStatsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_->viewport() && event->type() == QEvent::Resize) FillWidth();
  return QGroupBox::eventFilter(watched, event);
}

void TStatsPanel::ShowScope() {
  const TTextPair& what = selected_ ? msg::StatsOfSelected : msg::StatsOfShown;
  scope_->setText(ToQString(what[lang_]) + QString::number(results_));
}

void TStatsPanel::SetLanguage(TLang lang) {
  lang_ = lang;
  SetHeaders();
  Fill();
}

void TStatsPanel::SetHeaders() {
  QStringList headers;
  for (const TTextPair& h : msg::StatsHeaders) headers << ToQString(h[lang_]);
  if (!goals_.empty()) {
    for (int v = 2; v <= 4; ++v) headers << ToQString(msg::GoalSummaryHeaders[v][lang_]);
    headers << ToQString(msg::GoalShareWithin[lang_]);
  }
  table_->setHorizontalHeaderLabels(headers);
}

void TStatsPanel::ClearOwnTexts() { scope_->clear(); }

void TStatsPanel::Copy() const { QGuiApplication::clipboard()->setText(QString::fromStdString(Text())); }

}  // namespace tarn2
