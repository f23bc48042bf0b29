#include "ui/TranslateForm.h"
#include "qt/QtText.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStringView>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <string_view>

namespace tarn2 {

namespace {

// Qt's own helper buttons (tool bar and menu bar overflow) carry the
// prefix "qt_" in their object names; they are not the window's texts.
bool IsQtHelper(const QObject* o) { return o->objectName().startsWith(QLatin1String("qt_")); }

// Objects whose children are a compound widget's internals, not the window's.
bool HidesChildren(const QObject* o) {
  return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
         qobject_cast<const QComboBox*>(o) || qobject_cast<const QTabBar*>(o) || qobject_cast<const QFileDialog*>(o) ||
         qobject_cast<const QStatusBar*>(o);
}

// Another window nested in this one (a dialog created with this window as
// parent) switches itself; menus are part of the window.
bool IsOtherWindow(const QObject* o) {
  const auto* w = qobject_cast<const QWidget*>(o);
  return w && w->isWindow() && !qobject_cast<const QMenu*>(w) && !qobject_cast<const QFileDialog*>(w);
}

// Pre-order, children in creation order: the order of findChildren, less the
// subtrees that do not belong to the window.
void Collect(const QObject* parent, QList<QPointer<QObject>>& out) {
  for (QObject* child : parent->children()) {
    if (IsOtherWindow(child)) continue;
    out.append(child);
    if (!HidesChildren(child)) Collect(child, out);
  }
}

bool ShownInMenu(const QAction* a) {
  for (const QObject* o : a->associatedObjects())
    if (qobject_cast<const QMenu*>(o) || qobject_cast<const QMenuBar*>(o)) return true;
  return false;
}

// The tooltip set on the action itself. QAction::toolTip() falls back to the
// action's text when none is set; that fallback follows the text by itself
// and must not be looked up as a hint of its own.
QString OwnToolTip(QAction* a) {
  const QString text = a->text();
  if (text.isEmpty()) return a->toolTip();
  a->setText(QString());
  const QString tip = a->toolTip();
  a->setText(text);
  return tip;
}

class TFormWalk {
 public:
  TFormWalk(const QString& langCode, const TTranslateSink& report) : code_(langCode), report_(report) {}

  QString Tr(const QString& text) const { return TranslateQText(text, code_, report_); }

  // Looks text up and stores its twin through set when it differs.
  template <class Set>
  QString Text(const QString& text, Set set) const {
    QString twin = Tr(text);
    if (twin != text) set(twin);
    return twin;
  }

  template <class T>
  void Hint(T* o, const QString& tip) const {
    const QString status = o->statusTip();
    const QString newTip = Text(tip, [o](const QString& t) { o->setToolTip(t); });
    if (status.isEmpty()) return;
    if (status == tip) {
      if (newTip != status) o->setStatusTip(newTip);
    } else {
      Text(status, [o](const QString& t) { o->setStatusTip(t); });
    }
  }

  void Widget(QWidget* w) { Hint(w, w->toolTip()); }

  void Action(QAction* a) {
    if (a->isSeparator() || done_.contains(a)) return;
    done_.insert(a);
    const QString tip = OwnToolTip(a);
    Text(a->text(), [a](const QString& t) { a->setText(t); });
    Hint(a, tip);
  }

  void Object(QObject* o) {
    if (auto* a = qobject_cast<QAction*>(o)) {
      if (ShownInMenu(a)) Action(a);  // a menu item or a sub-menu's title
      return;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return;
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      Text(b->text(), [b](const QString& t) { b->setText(t); });
      Widget(b);
    }
    if (auto* b = qobject_cast<QToolButton*>(w); b && !IsQtHelper(b)) {
      if (QAction* a = b->defaultAction()) {
        Action(a);
      } else {
        Text(b->text(), [b](const QString& t) { b->setText(t); });
        Widget(b);
      }
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
      Text(g->title(), [g](const QString& t) { g->setTitle(t); });
      Widget(g);
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
      Text(l->text(), [l](const QString& t) { l->setText(t); });
      Widget(l);
    }
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) Widget(w);
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
      Text(c->text(), [c](const QString& t) { c->setText(t); });
      Widget(c);
    }
    if (QTabWidget* tabs = PageOwner(w)) {
      const int i = tabs->indexOf(w);
      Text(tabs->tabText(i), [tabs, i](const QString& t) { tabs->setTabText(i, t); });
      Text(tabs->tabToolTip(i), [tabs, i](const QString& t) { tabs->setTabToolTip(i, t); });
    }
    // One kind for open and save dialogs alike: the title is switched once.
    if (auto* d = qobject_cast<QFileDialog*>(w))
      Text(d->windowTitle(), [d](const QString& t) { d->setWindowTitle(t); });
  }

 private:
  // The tab widget whose page w is, if any (pages live in its stack).
  static QTabWidget* PageOwner(QWidget* w) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(w) >= 0 ? tabs : nullptr;
  }

  QString code_;
  const TTranslateSink& report_;
  QSet<QAction*> done_;
};

}  // namespace

QString TranslateQText(const QString& text, const QString& langCode, const TTranslateSink& report) {
  return ToQString(TranslateText(View(text), View(langCode), report));
}

void TranslateForm(QWidget* form, const QString& langCode, const TTranslateSink& report) {
  if (!form) return;
  TFormWalk walk(langCode, report);
  // The list is taken first: a report's modal box runs the event loop and
  // adds its own children to the window while it is open.
  QList<QPointer<QObject>> objects;
  Collect(form, objects);
  QPointer<QWidget> guard(form);

  walk.Text(form->windowTitle(), [form](const QString& t) { form->setWindowTitle(t); });
  if (!guard) return;
  walk.Widget(form);
  if (!guard) return;
  if (qApp) {
    // Set only when it changes: a display name set is appended to every
    // window title by Qt.
    walk.Text(QGuiApplication::applicationDisplayName(), [](const QString& t) {
      if (t != QGuiApplication::applicationDisplayName()) QGuiApplication::setApplicationDisplayName(t);
    });
  }
  for (const QPointer<QObject>& o : objects) {
    if (!guard) return;
    if (o) walk.Object(o);
  }
}

TTranslateSink MessageBoxSink(QWidget* parent) {
  QPointer<QWidget> owner(parent);
  return [owner](std::u16string_view message) {
    QString text = ToQString(message);
    // The message holds a bare carriage return; a box breaks lines on '\n'.
    text.replace(QChar(u'\r'), QChar(u'\n'));
    QMessageBox::information(owner, QGuiApplication::applicationDisplayName(), text);
  };
}

bool SetFormLanguage(QWidget* form, int32_t curLang, int32_t value, const TTranslateSink& report,
                     const std::function<void(TLang)>& ownSteps) {
  // Any value other than Russian is English: walking a window again into
  // the language it is in would report every text as missing.
  const TLang target = value == ruRU ? ruRU : enUS;
  const TLang current = curLang == ruRU ? ruRU : enUS;
  if (target == current) return false;
  TranslateForm(form, ToQString(LangCode(target)), report);
  if (ownSteps) ownSteps(target);
  return true;
}

}  // namespace tarn2
