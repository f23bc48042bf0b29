#include "app/StatusPanels.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "i18n/Messages.h"
#include "qt/QtText.h"

namespace tarn2 {

namespace {

constexpr int kStatusBarHeight = 22;
constexpr int kStatusPanel1Width = 150;
constexpr int kStatusMargin = 4;          // the panels' texts keep off the window's edges
constexpr int kProgressCountWidth = 110;  // "65535 из 65535"
constexpr int kProgressCancelWidth = 80;
// A chunk of results arrives every few milliseconds; painting the bar for
// each would slow the download down.
constexpr qint64 kProgressPaintMs = 30;

}  // namespace

TStatusPanels::TStatusPanels(QMainWindow* window) : QObject(window) {
  MainStatusBar = new QStatusBar(window);
  MainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
  MainStatusBar->setSizeGripEnabled(false);
  MainStatusBar->setFixedHeight(kStatusBarHeight);
  window->setStatusBar(MainStatusBar);
  // The panels are placed by Layout, not by the status bar's layout.
  StatusPanel0 = new QLabel(MainStatusBar);
  StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
  ProgressBarLoad = new QProgressBar(MainStatusBar);
  ProgressBarLoad->setObjectName(QStringLiteral("ProgressBarLoad"));
  ProgressBarLoad->setTextVisible(false);
  StatusPanel1 = new QLabel(MainStatusBar);
  StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
  StatusPanel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  StatusPanel1->setFixedWidth(kStatusPanel1Width);
  // A frame works its margins out anew when first polished, from a size the
  // panels do not have yet: polished first, they keep the margins set here.
  for (QLabel* panel : {StatusPanel0, StatusPanel1}) {
    panel->ensurePolished();
    panel->setContentsMargins(kStatusMargin, 0, kStatusMargin, 0);
  }
  ProgressCount = new QLabel(MainStatusBar);
  ProgressCount->setObjectName(QStringLiteral("ProgressCount"));
  ProgressCount->setAlignment(Qt::AlignCenter);
  ProgressCancel = new QToolButton(MainStatusBar);
  ProgressCancel->setObjectName(QStringLiteral("ProgressCancel"));
  ProgressCancel->setText(ToQString(msg::CancelReading[lang_]));
  ProgressCancel->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(ProgressCancel, &QToolButton::clicked, this, &TStatusPanels::CancelClicked);
  ProgressCount->hide();
  ProgressCancel->hide();
  progressPaint_ = new QTimer(this);
  progressPaint_->setObjectName(QStringLiteral("ProgressPaintTimer"));
  progressPaint_->setSingleShot(true);
  connect(progressPaint_, &QTimer::timeout, this, [this] { PaintProgress(); });
  // Status tips of hovered actions would overwrite panel 0.
  MainStatusBar->installEventFilter(this);
}

bool TStatusPanels::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MainStatusBar && event->type() == QEvent::StatusTip) return true;
  return QObject::eventFilter(watched, event);
}

void TStatusPanels::SetStatus(const QString& text) {
  status_ = text;
  FitStatusText();
}

// "показано 12 из 40" while a filter holds results back.
void TStatusPanels::SetCount(const QString& text) {
  StatusPanel1->setText(text);
  StatusPanel1->setToolTip(text);
  // The panel grows for a count its width cannot hold, first letter too.
  const QMargins m = StatusPanel1->contentsMargins();
  const int needed = StatusPanel1->fontMetrics().horizontalAdvance(text) + m.left() + m.right() +
                     2 * StatusPanel1->frameWidth() + kStatusMargin;
  const int width = std::max(kStatusPanel1Width, needed);
  if (width == panel1Width_) return;
  panel1Width_ = width;
  StatusPanel1->setFixedWidth(width);
  Layout();
}

void TStatusPanels::SetLanguage(TLang lang) {
  lang_ = lang;
  ProgressCancel->setText(ToQString(msg::CancelReading[lang]));
}

// A text wider than the panel ends in "..." and is shown whole as its tool tip.
void TStatusPanels::FitStatusText() {
  const int room = StatusPanel0->contentsRect().width();
  const QFontMetrics fm(StatusPanel0->font());
  QString shown = status_;
  if (room > 0 && fm.horizontalAdvance(shown) > room) {
    const QString dots = QStringLiteral("...");
    int fits = 0, upTo = int(status_.size());
    while (fits < upTo) {  // the longest start that fits with the dots
      const int mid = (fits + upTo + 1) / 2;
      if (fm.horizontalAdvance(status_.left(mid) + dots) <= room)
        fits = mid;
      else
        upTo = mid - 1;
    }
    shown = status_.left(fits) + dots;
  }
  StatusPanel0->setText(shown);
  StatusPanel0->setToolTip(shown == status_ ? QString() : status_);
}

void TStatusPanels::ShowDownloadProgress() {
  StopProgress();
  ProgressBarLoad->show();
  ProgressBarLoad->setValue(0);
  ProgressCount->clear();
  current_ = total_ = 0;
  progressPainted_.invalidate();
  ProgressCount->show();
  ProgressCancel->show();
  Layout();
}

void TStatusPanels::HideProgress() {
  StopProgress();
  ProgressBarLoad->hide();
  ProgressCount->hide();
  ProgressCancel->hide();
  Layout();
}

// The count is painted at once when the last paint is old enough, else
// once it is.
void TStatusPanels::SetProgress(int32_t current, int32_t total) {
  current_ = current;
  total_ = total;
  if (progressPaint_->isActive()) return;
  const qint64 since = progressPainted_.isValid() ? progressPainted_.elapsed() : kProgressPaintMs;
  if (since >= kProgressPaintMs)
    PaintProgress();
  else
    progressPaint_->start(int(kProgressPaintMs - since));
}

void TStatusPanels::StopProgress() { progressPaint_->stop(); }

void TStatusPanels::PaintProgress() {
  progressPainted_.start();
  ProgressBarLoad->setMaximum(total_);
  ProgressBarLoad->setValue(current_);
  ProgressCount->setText(QString::number(current_) + ToQString(msg::CountOf[lang_]) + QString::number(total_));
}

// Panel 0 takes half the bar; its text may run on over the place of the
// hidden progress bar. During a download the count and Cancel sit between
// the bar and panel 1.
void TStatusPanels::Layout() {
  const int barWidth = MainStatusBar->width();
  const int panel0 = barWidth / 2;
  const int height = MainStatusBar->height();
  StatusPanel0->setGeometry(0, 0, ProgressBarLoad->isHidden() ? barWidth - panel1Width_ : panel0, height);
  const int clientWidth = MainStatusBar->contentsRect().width();
  const int extras = ProgressCancel->isHidden() ? 0 : kProgressCountWidth + kProgressCancelWidth;
  const int barEnd = clientWidth - panel1Width_ - extras;
  ProgressBarLoad->setGeometry(panel0 + 1, 2, barEnd - panel0, height - 4);
  ProgressCount->setGeometry(barEnd, 0, kProgressCountWidth, height);
  ProgressCancel->setGeometry(barEnd + kProgressCountWidth, 1, kProgressCancelWidth - 2, height - 2);
  StatusPanel1->setGeometry(barWidth - panel1Width_, 0, panel1Width_, height);
  FitStatusText();
}

}  // namespace tarn2
