#include "editors/SideTabBar.h"

#include <QStyleOptionTab>
#include <QStylePainter>

namespace tarn2 {

namespace {
constexpr int kPadding = 12;  // each side of a caption
constexpr int kTabHeight = 28;
}  // namespace

TSideTabBar::TSideTabBar(QWidget* parent) : QTabBar(parent) {
  setShape(QTabBar::RoundedWest);
  setExpanding(false);
  setUsesScrollButtons(false);
  setDrawBase(false);
}

// As wide as the widest caption, so that every tab has the same width.
QSize TSideTabBar::tabSizeHint(int) const {
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, fontMetrics().horizontalAdvance(tabText(i)));
  return QSize(widest + 2 * kPadding, std::max(kTabHeight, fontMetrics().height() + 10));
}

void TSideTabBar::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  for (int i = 0; i < count(); ++i) {
    QStyleOptionTab opt;
    initStyleOption(&opt, i);
    painter.drawControl(QStyle::CE_TabBarTabShape, opt);
    painter.setPen(palette().color(isTabEnabled(i) ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(opt.rect.adjusted(kPadding, 0, -kPadding / 2, 0), Qt::AlignVCenter | Qt::AlignLeft, tabText(i));
  }
}

}  // namespace tarn2
