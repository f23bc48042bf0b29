#include "app/StatsPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "archive/NumberText.h"
#include "i18n/AnalysisTexts.h"
#include "qt/QtText.h"

namespace tarn2 {

namespace {
constexpr int kColumns = 7;
}  // namespace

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
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  col->addWidget(table_);
  SetLanguage(ruRU);
}

std::string TStatsPanel::Text() const {
  const char16_t point = DecimalSeparator();
  return StatsTsv(rows_, point < 0x80 ? char(point) : '.');
}

void TStatsPanel::Show(std::vector<TStatsRow> rows, bool selected, size_t results) {
  rows_ = std::move(rows);
  selected_ = selected;
  results_ = results;
  // The cells show what the copy gives: one formatting for both.
  const QStringList lines = QString::fromStdString(Text()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  table_->setRowCount(int(lines.size()) - 1);
  for (int r = 1; r < lines.size(); ++r) {
    const QStringList cells = lines[r].split(QLatin1Char('\t'));
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem(c < cells.size() ? cells[c] : QString());
      if (c > 0 && c < kColumns - 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(r - 1, c, item);
    }
  }
  FitColumns();
  ShowScope();
}

// Cells and headers both set the widths: a language switch refits too.
void TStatsPanel::FitColumns() {
  table_->resizeColumnsToContents();
  // Fitting to the contents narrows the last column too; it stretches again
  // only when the stretch is set anew.
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->horizontalHeader()->setStretchLastSection(true);
}

void TStatsPanel::ShowScope() {
  const TTextPair& what = selected_ ? msg::StatsOfSelected : msg::StatsOfShown;
  scope_->setText(ToQString(what[lang_]) + QString::number(results_));
}

void TStatsPanel::SetLanguage(TLang lang) {
  lang_ = lang;
  QStringList headers;
  for (const TTextPair& h : msg::StatsHeaders) headers << ToQString(h[lang]);
  table_->setHorizontalHeaderLabels(headers);
  FitColumns();
  ShowScope();
}

void TStatsPanel::ClearOwnTexts() { scope_->clear(); }

void TStatsPanel::Copy() const { QGuiApplication::clipboard()->setText(QString::fromStdString(Text())); }

}  // namespace tarn2
