/*
 * Tests the walk that switches a window's texts between Russian and English from a table, the
 * language switch that runs it, and the sink that shows its reports. A sample main window holds
 * one component of each kind the walk switches and some it must leave alone, and a list of getters
 * names the English text each should show. Snapshot records every shown text, so that a walk to
 * English and back can be checked to restore the window exactly. Missing texts go to a sink as
 * messages; the tests expect none for the sample and one per text, in creation order, for a window
 * with no table entries.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "ui/TranslateForm.h"

namespace tarn2 {
namespace {

// Copies the view into a std::u16string, then converts that to a QString.
QString Q(std::u16string_view s) { return QString::fromStdU16String(std::u16string(s)); }

// Collects the messages the walk reports; the sink captures this, so the Recorder must outlive
// every call that uses it.
struct Recorder {
  QStringList messages;
  TTranslateSink Sink() {
    return [this](std::u16string_view m) { messages << Q(m); };
  }
};

// Every text a window shows, whether or not the walk covers it.
QStringList Snapshot(QWidget* form) {
  // The application display name comes first because the walk switches it as well.
  QStringList out{QGuiApplication::applicationDisplayName()};
  QList<QObject*> objects = form->findChildren<QObject*>();
  // findChildren leaves out the form itself, so it is added at the front.
  objects.prepend(form);
  // One line per object in findChildren order, "ClassName: text|text|…"; two snapshots compare
  // line by line only while no object is added or removed between them.
  for (QObject* o : objects) {
    QStringList t;
    if (auto* w = qobject_cast<QWidget*>(o)) t << w->windowTitle() << w->toolTip() << w->statusTip();
    if (auto* a = qobject_cast<QAction*>(o)) t << a->text() << a->toolTip() << a->statusTip();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) t << b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) t << l->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) t << g->title();
    if (auto* e = qobject_cast<QLineEdit*>(o)) t << e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(o)) t << m->toPlainText();
    if (auto* m = qobject_cast<QMenu*>(o)) t << m->title();
    if (auto* c = qobject_cast<QComboBox*>(o)) t << c->currentText();
    // Tab widgets and tab bars keep their captions outside any child object, so they are read tab
    // by tab.
    if (auto* tw = qobject_cast<QTabWidget*>(o))
      for (int i = 0; i < tw->count(); ++i) t << tw->tabText(i) << tw->tabToolTip(i);
    if (auto* tb = qobject_cast<QTabBar*>(o))
      for (int i = 0; i < tb->count(); ++i) t << tb->tabText(i);
    out << QString::fromLatin1(o->metaObject()->className()) + ": " + t.join(QLatin1Char('|'));
  }
  return out;
}

// A main window with one component of every kind the walk knows, and some it
// must leave alone, designed with Russian texts from the table.
struct SampleWindow {
  // Every other member is parented, directly or through layouts and menus, to this window, so
  // deleting it at the end of a test deletes them all.
  std::unique_ptr<QMainWindow> win = std::make_unique<QMainWindow>();
  QMenu *file, *lang, *popup;
  QAction *open, *saveAs, *print, *coeffs, *read, *shortcutOnly, *copy;
  QToolButton* readButton;
  QPushButton* apply;
  QToolButton* reset;
  QLabel *version, *site, *nestedLabel;
  QGroupBox* params;
  QCheckBox* printComments;
  QRadioButton* radio;
  QTabWidget* tabs;
  QLineEdit* edit;
  QPlainTextEdit* memo;
  QTabBar* kindTabs;
  QFileDialog* fileDialog;

  SampleWindow() {
    // The display name is application-wide state shared by every test, so each test sets it again.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("TARN-2.Connect"));
    win->setWindowTitle(QStringLiteral("TARN-2.Connect"));
    win->setToolTip(QStringLiteral("Справка"));

    file = win->menuBar()->addMenu(QStringLiteral("Файл"));
    open = new QAction(QStringLiteral("Открыть"), win.get());
    open->setStatusTip(QStringLiteral("Открыть"));
    file->addAction(open);
    saveAs = new QAction(QStringLiteral("Сохранить как..."), win.get());
    saveAs->setToolTip(QStringLiteral("Сохранить"));
    saveAs->setStatusTip(QStringLiteral("Сохранить"));
    file->addAction(saveAs);
    // Its tooltip is never set and follows the text; after the walk the expected tooltip is
    // "Print", without the dots of its text.
    print = file->addAction(QStringLiteral("Печать..."));  // tooltip falls back to the text
    file->addSeparator();
    lang = file->addMenu(QStringLiteral("Язык(Language)"));
    lang->addAction(QStringLiteral("Русский"));
    lang->addAction(QStringLiteral("English"));
    file->addAction(QStringLiteral("Выход"));
    coeffs =
        win->menuBar()->addMenu(QStringLiteral("Прибор"))->addAction(QStringLiteral("Редактирование коэффициентов"));

    QToolBar* bar = win->addToolBar(QStringLiteral("Панель"));  // tool bars are left alone
    bar->addAction(open);                                       // shown in a menu and on the bar: switched once
    read = new QAction(QStringLiteral("Чтение из прибора"), win.get());
    read->setToolTip(QStringLiteral("Чтение из прибора"));
    bar->addAction(read);  // on the bar only
    // The button the tool bar made for read; its tooltip is expected to follow the action's
    // English text.
    readButton = qobject_cast<QToolButton*>(bar->widgetForAction(read));
    shortcutOnly = new QAction(QStringLiteral("Действие"), win.get());
    win->addAction(shortcutOnly);  // an action in no menu is left alone
    // A menu in no menu bar whose items the walk still switches ("pop-up menu item").
    popup = new QMenu(win.get());
    copy = popup->addAction(QStringLiteral("Копировать таблицу"));

    auto* central = new QWidget(win.get());
    auto* layout = new QVBoxLayout(central);
    apply = new QPushButton(QStringLiteral("Применить"), central);
    apply->setToolTip(QStringLiteral("Очистить"));
    reset = new QToolButton(central);
    reset->setText(QStringLiteral("Сбросить"));
    reset->setToolTip(QStringLiteral("Сбросить"));
    version = new QLabel(QStringLiteral("Версия:"), central);
    params = new QGroupBox(QStringLiteral("Параметры"), central);
    params->setToolTip(QStringLiteral("Единицы измерения"));
    printComments = new QCheckBox(QStringLiteral("Печатать комментарии"), params);
    radio = new QRadioButton(QStringLiteral("Переключатель"), params);
    // The label on the second page is expected to switch like any other label ("label on a tab
    // page").
    tabs = new QTabWidget(central);
    tabs->addTab(new QWidget, QStringLiteral("Таблица"));
    auto* page = new QWidget;
    site = new QLabel(QStringLiteral("Сайт:"), page);
    tabs->addTab(page, QStringLiteral("Один график"));
    tabs->setTabToolTip(1, QStringLiteral("Два графика"));
    // The text matches a table entry but is expected to stay Russian; only the hint switches.
    edit = new QLineEdit(QStringLiteral("Открыть"), central);  // contents are user data
    edit->setToolTip(QStringLiteral("Написать письмо"));
    memo = new QPlainTextEdit(QStringLiteral("Файл"), central);
    memo->setToolTip(QStringLiteral("Очистить"));
    kindTabs = new QTabBar(central);  // the window sets its tab captions itself
    kindTabs->addTab(QStringLiteral("Влажность"));
    // Neither switched nor listed in the expected texts; its current text is checked only by the
    // round-trip snapshot.
    auto* combo = new QComboBox(central);
    combo->addItem(QStringLiteral("Дуб"));
    for (QWidget* w : std::initializer_list<QWidget*>{apply, reset, version, params, tabs, edit, memo, kindTabs, combo})
      layout->addWidget(w);
    win->setCentralWidget(central);

    auto* nested = new QDialog(win.get());  // switches itself
    nestedLabel = new QLabel(QStringLiteral("Другое окно"), nested);
    // Without a native dialog it is an ordinary widget child of the window; only its title is
    // expected to switch.
    fileDialog = new QFileDialog(win.get());
    fileDialog->setOption(QFileDialog::DontUseNativeDialog);
    fileDialog->setWindowTitle(QStringLiteral("Открыть"));
  }
};

// One checked text: a name for the failure message, a getter that reads the live value after the
// walk, and the English text it must then show.
struct Expected {
  const char* name;
  std::function<QString()> get;
  QString en;
};

TEST(TranslateForm, SwitchesEveryKindToEnglishAndBackExactly) {
  SampleWindow s;
  // Entries whose expected English is still Russian mark what the walk must leave alone.
  const std::vector<Expected> expected = {
      {"window title", [&] { return s.win->windowTitle(); }, "TARN-2.Connect"},
      {"window hint", [&] { return s.win->toolTip(); }, "Help"},
      {"application title", [] { return QGuiApplication::applicationDisplayName(); }, "TARN-2.Connect"},
      {"menu title", [&] { return s.file->title(); }, "File"},
      {"sub-menu title", [&] { return s.lang->title(); }, "Language(Язык)"},
      {"menu action", [&] { return s.open->text(); }, "Open"},
      {"menu action status tip", [&] { return s.open->statusTip(); }, "Open"},
      {"ellipsis", [&] { return s.saveAs->text(); }, "Save as\u2026"},
      {"action tooltip", [&] { return s.saveAs->toolTip(); }, "Save"},
      {"action status tip", [&] { return s.saveAs->statusTip(); }, "Save"},
      {"action text", [&] { return s.print->text(); }, "Print..."},
      {"tooltip following the text", [&] { return s.print->toolTip(); }, "Print"},
      {"first of two rows", [&] { return s.coeffs->text(); }, "Edit \u0441oefficients"},
      {"tool bar action", [&] { return s.read->text(); }, "Read from device"},
      {"tool bar button", [&] { return s.readButton->toolTip(); }, "Read from device"},
      {"action in no menu", [&] { return s.shortcutOnly->text(); }, "Действие"},
      {"pop-up menu item", [&] { return s.copy->text(); }, "Copy table"},
      {"push button", [&] { return s.apply->text(); }, "Apply"},
      {"push button hint", [&] { return s.apply->toolTip(); }, "Clear"},
      {"tool button", [&] { return s.reset->text(); }, "Reset"},
      {"tool button hint", [&] { return s.reset->toolTip(); }, "Reset"},
      {"label", [&] { return s.version->text(); }, "Version:"},
      {"label on a tab page", [&] { return s.site->text(); }, "Website:"},
      {"group box", [&] { return s.params->title(); }, "Paremeters"},
      {"group box hint", [&] { return s.params->toolTip(); }, "Units"},
      {"check box", [&] { return s.printComments->text(); }, "Print comments"},
      {"radio button", [&] { return s.radio->text(); }, "Переключатель"},
      {"tab page", [&] { return s.tabs->tabText(0); }, "Table"},
      {"tab page 2", [&] { return s.tabs->tabText(1); }, "Single chart"},
      {"tab page hint", [&] { return s.tabs->tabToolTip(1); }, "Two charts"},
      {"edit contents", [&] { return s.edit->text(); }, "Открыть"},
      {"edit hint", [&] { return s.edit->toolTip(); }, "Write e-mail"},
      {"memo contents", [&] { return s.memo->toPlainText(); }, "Файл"},
      {"memo hint", [&] { return s.memo->toolTip(); }, "Clear"},
      {"tab bar", [&] { return s.kindTabs->tabText(0); }, "Влажность"},
      {"nested window", [&] { return s.nestedLabel->text(); }, "Другое окно"},
      {"file dialog title", [&] { return s.fileDialog->windowTitle(); }, "Open"},
  };
  // Taken before any walk, as the state the walk back to Russian must restore.
  const QStringList russian = Snapshot(s.win.get());

  Recorder rec;
  TranslateForm(s.win.get(), QStringLiteral("EN"), rec.Sink());
  // No messages means every text the walk met had an entry in the table.
  EXPECT_EQ(rec.messages, QStringList());
  for (const Expected& e : expected) EXPECT_EQ(e.get(), e.en) << e.name;

  // The same recorder is reused, so an empty list still means that neither walk reported anything.
  TranslateForm(s.win.get(), QStringLiteral("RU"), rec.Sink());
  EXPECT_EQ(rec.messages, QStringList());
  const QStringList back = Snapshot(s.win.get());
  // ASSERT stops the test before indexing if the walk added or lost objects.
  ASSERT_EQ(back.size(), russian.size());
  for (qsizetype i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], russian[i]);
}

TEST(TranslateForm, ReportsEachMissingTextOnceInCreationOrderAndKeepsIt) {
  QGuiApplication::setApplicationDisplayName(QStringLiteral("TARN-2.Connect"));
  QMainWindow win;
  win.setWindowTitle(QStringLiteral("Окно"));
  QMenu* menu = win.menuBar()->addMenu(QStringLiteral("Меню"));
  QAction* item = menu->addAction(QStringLiteral("Пункт"));
  auto* central = new QWidget(&win);
  auto* label = new QLabel(QStringLiteral("Метка"), central);
  auto* button = new QPushButton(QStringLiteral("OK"), central);
  // The trailing space is expected both in the report and in the unchanged tooltip.
  button->setToolTip(QStringLiteral("Подсказка "));
  auto* tabs = new QTabWidget(central);
  tabs->addTab(new QWidget, QStringLiteral("Вкладка"));
  // The expected messages contain no entry for this label.
  auto* empty = new QLabel(central);  // empty texts are never looked up
  win.setCentralWidget(central);

  Recorder rec;
  TranslateForm(&win, QStringLiteral("EN"), rec.Sink());
  // Each report starts with this prefix; its carriage return becomes a line break in the box (see
  // MessageBoxSink below).
  const QString prefix = QStringLiteral("No translate for:\r");
  // Creation order: window title, menu, its item, then the central widget's label, button hint and
  // tab.
  EXPECT_EQ(rec.messages, QStringList({prefix + "Окно", prefix + "Меню", prefix + "Пункт", prefix + "Метка",
                                       prefix + "Подсказка ", prefix + "Вкладка"}));
  // Every text without an entry is left exactly as it was.
  EXPECT_EQ(win.windowTitle(), "Окно");
  EXPECT_EQ(menu->title(), "Меню");
  EXPECT_EQ(item->text(), "Пункт");
  EXPECT_EQ(label->text(), "Метка");
  EXPECT_EQ(button->text(), "OK");
  EXPECT_EQ(button->toolTip(), "Подсказка ");
  EXPECT_EQ(tabs->tabText(0), "Вкладка");
  EXPECT_EQ(empty->text(), QString());
}

TEST(SetFormLanguage, WalksOnlyWhenTheLanguageReallyChanges) {
  // cur is the current language and value the chosen one; 0 means Russian and any other number
  // English, so a walk happens only when exactly one of the two is 0, e.g. {1, 5} stays English
  // with no walk and {5, 0} walks to Russian.
  const struct {
    int32_t cur, value;
    bool walked;
    TLang target;
  } cases[] = {
      {0, 0, false, ruRU}, {1, 1, false, enUS}, {1, 5, false, enUS}, {0, 1, true, enUS},
      {0, 7, true, enUS},  {1, 0, true, ruRU},  {5, 0, true, ruRU},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "CurLang " << c.cur << ", value " << c.value);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("TARN-2.Connect"));
    QWidget form;
    // The label starts in the language that cur stands for.
    auto* label = new QLabel(c.cur == 0 ? QStringLiteral("Открыть") : QStringLiteral("Open"), &form);
    Recorder rec;
    int steps = 0;
    // Starts at the current language, so a case without a walk expects it unchanged.
    TLang stepLang = c.cur == 0 ? ruRU : enUS;
    EXPECT_EQ(SetFormLanguage(&form, c.cur, c.value, rec.Sink(),
                              [&](TLang l) {
                                ++steps;
                                stepLang = l;
                                // The window's own steps run after the walk.
                                EXPECT_EQ(label->text(), l == ruRU ? "Открыть" : "Open");
                              }),
              c.walked);
    EXPECT_EQ(steps, c.walked ? 1 : 0);
    EXPECT_EQ(stepLang, c.target);
    EXPECT_EQ(label->text(), c.target == ruRU ? "Открыть" : "Open");
    // Both label texts have table entries, so no case reports anything.
    EXPECT_TRUE(rec.messages.isEmpty());
  }
}

TEST(MessageBoxSink, ShowsTheMessageWithItsLineBreakInAModalBox) {
  QWidget parent;
  QString shown;
  // The single shot fires inside the modal box's event loop. It finds the visible box, keeps its
  // text and accepts it; without it the call below would block.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        shown = box->text();
        box->accept();
      }
    }
  });
  // Builds the sink for parent and calls it at once with a message that holds a carriage return.
  MessageBoxSink (&parent)(u"No translate for:\rМетка");
  // The box shows the carriage return as a line feed.
  EXPECT_EQ(shown, "No translate for:\nМетка");
}

}  // namespace
}  // namespace tarn2
