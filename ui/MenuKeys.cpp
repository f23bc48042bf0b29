#include "ui/MenuKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace tarn2 {

namespace {
constexpr qint64 kAgainMs = 1500;
}  // namespace

TMenuKeys::TMenuKeys(QMenuBar* bar) : QObject(bar), bar_(bar) { qApp->installEventFilter(this); }

bool TMenuKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() != Qt::AltModifier || key->text().size() != 1 || !key->text()[0].isLetter()) return false;
  // Only keys meant for the bar's window or one of its open menus, not for
  // a dialog above it.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !bar_->isVisible()) return false;
  bool ours = widget->window() == bar_->window();
  for (QAction* a : bar_->actions()) ours = ours || (a->menu() && widget->window() == a->menu());
  if (!ours) return false;
  const QChar letter = key->text()[0].toLower();
  QList<QAction*> matching;
  for (QAction* a : bar_->actions()) {
    const QString title = QString(a->text()).remove(QLatin1Char('&'));
    if (a->menu() && a->isVisible() && a->isEnabled() && !title.isEmpty() && title[0].toLower() == letter)
      matching << a;
  }
  if (matching.isEmpty()) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();  // ours, before any shortcut of the window
    return true;
  }
  // The same letter again soon after opens the next menu of that letter:
  // the Alt pressed anew has closed the open menu by then.
  QAction* current = bar_->activeAction();
  if (!matching.contains(current) && letter == lastLetter_ && again_.isValid() && again_.elapsed() < kAgainMs)
    current = last_;
  const int at = int(matching.indexOf(current));
  QAction* next = matching[(at + 1) % int(matching.size())];
  bar_->setActiveAction(next);
  last_ = next;
  lastLetter_ = letter;
  again_.start();
  return true;
}

}  // namespace tarn2
