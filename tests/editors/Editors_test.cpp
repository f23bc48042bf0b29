// The two editors as the user works them: showing, tab changes, keys,
// Clear/Reset, Exit, closing with the question, bad cells, long names and
// the language switch.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QtTest/QTest>

#include "EditorBench.h"
#include "archive/FactoryCoeffs.h"
#include "archive/NumberText.h"
#include "base/Cp1251.h"
#include "qt/QtText.h"

namespace tarn2::test {
namespace {

// The question the coefficient editor asks when it closes with edits; Question() returns it for
// the kind whose names flag is false.
const QString kSaveSetting = QStringLiteral("Сохранить настройку?");
// The question the names editor asks when it closes with edits; Question() returns it for the
// names kind.
const QString kWriteChanges = QStringLiteral("Записать изменения в прибор?");
// Asked in place of the write question when the meter is gone under an editor that still holds
// edits; the unplug test answers it with No.
const QString kSaveEdits =
    QStringLiteral("Прибор отключен, изменения в него не записаны. Сохранить их в файл, чтобы записать позже?");

// Gives each test one bench, plus lookups of the coefficient view's named children. Tests that
// loop over cases build their own TEditorBench for each case, so that queued answers, command
// counters and backups from one case are not seen by the next.
class Editors : public testing::Test {
 protected:
  TEditorSettings settings;
  // Counts the write commands of both kinds that the simulated meter has handled; zero means
  // nothing reached the meter.
  uint32_t Writes() const { return b.meter->Handled(cmdNamesWrite) + b.meter->Handled(cmdCoeffsWrite); }
  // Finds an action by object name. It returns null when the form has none, so the tests depend on
  // these names staying as they are.
  QAction* Action(QWidget* form, const char* name) const { return form->findChild<QAction*>(name); }
  // These three lookups search b.view, the coefficient editor, only; the names editor is never
  // searched through them.
  QTabBar* Sensors() const { return b.view->findChild<QTabBar*>("sTabSensors"); }
  QTabBar* Groups() const { return b.view->findChild<QTabBar*>("sTabGroups"); }
  QLabel* Note() const { return b.view->findChild<QLabel*>("NoteLabel"); }

  // The editor of each kind, opened as the main window opens it.
  struct TKind {
    const char* name;
    // A member pointer to the bench method that reads this kind's data and prepares its editor; it
    // is called as (b.*k.read)().
    void (TEditorBench::*read)();
    // True selects the names editor b.texts, false the coefficient view b.view.
    bool names;
  };
  // Both kinds: a test that walks kKinds runs its scenario once against each editor.
  static constexpr TKind kKinds[] = {{"coefficients", &TEditorBench::ReadCoeffs, false},
                                     {"names", &TEditorBench::ReadNames, true}};
  // The texts pointer is cast so that both arms of the conditional share the type TEditorForm*.
  TEditorForm* Form(const TKind& k) const { return k.names ? static_cast<TEditorForm*>(b.texts) : b.view; }
  static QString Question(const TKind& k) { return k.names ? kWriteChanges : kSaveSetting; }

  TEditorBench b;
};

TEST_F(Editors, ShownAndClosedAtOnceAsksAndWritesNothing) {
  for (const TKind& k : kKinds) {
    SCOPED_TRACE(k.name);
    (b.*k.read)();
    TEditorForm* form = Form(k);
    // The timer is started before Execute, so the close fires from inside the window's own event
    // loop. Because the form is the context object, the lambda is dropped if the form is destroyed
    // first.
    QTimer::singleShot(50, form, [form] { form->close(); });
    // Execute returns false for a window that closes without applying anything.
    EXPECT_FALSE(form->Execute());
    b.Pump();
    EXPECT_TRUE(b.dialogs.Calls().isEmpty());
    EXPECT_EQ(Writes(), 0u);
    EXPECT_TRUE(b.Backups().empty());
  }
}

// Escape asks only when a value differs from what was shown, and Cancel
// goes back to the edits; No gives them up, Yes writes them.
TEST_F(Editors, EscapeAsksOnlyAboutRealEditsAndCancelReturnsToThem) {
  // None queues no answer and expects no question, so any question asked in those cases shows up
  // in the checks.
  enum class TAnswer { None, Cancel, No, Yes };
  // The expected result for each row: written is true only for the Yes row, and only that row
  // expects a backup file.
  struct Case {
    const char* name;
    bool edit;        // a cell changed, else only the cursor moved
    bool typedBack;   // and then set back to what it showed
    TAnswer answer;
    bool written;
  } cases[] = {
      {"cursor moved", false, false, TAnswer::None, false},
      {"edit typed back", true, true, TAnswer::None, false},
      {"edit, cancel, then no", true, false, TAnswer::Cancel, false},
      {"edit, no", true, false, TAnswer::No, false},
      {"edit, yes", true, false, TAnswer::Yes, true},
  };
  // Each kind is crossed with each case, giving ten runs, and each run gets a fresh bench.
  for (const TKind& k : kKinds)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.name) + ", " + c.name);
      TEditorBench bench;
      (bench.*k.read)();
      TEditorForm* form = k.names ? static_cast<TEditorForm*>(bench.texts) : bench.view;
      TStringGridView* grid = k.names ? bench.NamesGrid() : bench.CoeffsGrid();
      // In the coefficient grid, column 0 holds the material's name (it shows a material name in
      // another test), so the first value is in column 1. The names grid edits column 0.
      const int col = k.names ? 0 : 1;
      // The coefficient text uses a comma as its decimal mark; the apply test shows that a point
      // is refused.
      const std::u16string edit = k.names ? u"Ель" : u"7,5E-01";
      // Answers are queued before the window opens, in the order the questions will come. Cancel
      // is modelled as the question being closed, followed by a No for the second Escape.
      if (c.answer == TAnswer::Cancel) bench.dialogs.Closed().No();
      if (c.answer == TAnswer::No) bench.dialogs.No();
      if (c.answer == TAnswer::Yes) bench.dialogs.Yes();
      // These values are captured inside the lambda because the window is already closed once
      // WhileOpen returns.
      bool openAfterCancel = false;
      std::u16string keptAfterCancel;
      ASSERT_TRUE(bench.WhileOpen(form, [&] {
        // Sensor tab 1 is used because tab 0 is read-only for the wood group, as
        // AReadOnlyTableLooksAndSaysIt shows.
        if (!k.names) form->findChild<QTabBar*>("sTabSensors")->setCurrentIndex(1);  // a table that takes input
        // Down moves the cursor to row 1, so the "cursor moved" case has movement but no change of
        // value.
        QTest::keyClick(grid, Qt::Key_Down);
        const std::u16string was = grid->Cell(col, 1);
        if (c.edit) grid->SetCell(col, 1, edit);
        // Putting back the shown text makes the values equal to what was shown, so Escape must not
        // ask.
        if (c.typedBack) grid->SetCell(col, 1, was);
        QTest::keyClick(grid, Qt::Key_Escape);
        if (c.answer == TAnswer::Cancel) {
          openAfterCancel = form->isVisible();
          keptAfterCancel = grid->Cell(col, 1);
          // After Cancel the window is still open with the edit in place; a second Escape asks
          // again, and the queued No closes it.
          QTest::keyClick(grid, Qt::Key_Escape);
        }
      }));
      bench.Pump();
      // The expected questions are none, one, or two for Cancel (one for each Escape).
      const QStringList asked = c.answer == TAnswer::None     ? QStringList{}
                                : c.answer == TAnswer::Cancel ? QStringList{Question(k), Question(k)}
                                                              : QStringList{Question(k)};
      EXPECT_EQ(bench.dialogs.Questions(), asked);
      EXPECT_TRUE(bench.dialogs.Unexpected().isEmpty());
      if (c.answer == TAnswer::Cancel) {
        EXPECT_TRUE(openAfterCancel);
        EXPECT_EQ(keptAfterCancel, edit);
      }
      EXPECT_EQ(bench.meter->Handled(cmdNamesWrite) + bench.meter->Handled(cmdCoeffsWrite) > 0, c.written);
      EXPECT_EQ(bench.Backups().size(), c.written ? 1u : 0u) << "a backup only for a write";
    }
}

// An edit on one table moves into the link's memory when the group tab changes. Exit then keeps it
// there, sends nothing to the meter and shows no dialog.
TEST_F(Editors, AnEditStaysInTheLinksMemoryAcrossATabChange) {
  b.ReadCoeffs();
  const TMatCoeffs onMeter = b.meter->Coeffs;
  ASSERT_TRUE(b.WhileOpen(b.view, [&] {
    Sensors()->setCurrentIndex(1);  // Планарный
    EXPECT_EQ(b.CoeffsGrid()->Cell(0, 1), u"Береза");
    b.CoeffsGrid()->SetCell(1, 1, u"1,5E+00");
    // Right moves the cursor off the edited cell before the tab change.
    QTest::keyClick(b.CoeffsGrid(), Qt::Key_Right);
    Groups()->setCurrentIndex(1);  // Бетон
    EXPECT_EQ(b.CoeffsGrid()->Cell(0, 1), u"Тяжелый");
    // OldSensor and OldGroup report the pair of tabs now shown, not the pair that was edited.
    EXPECT_EQ(b.view->OldSensor(), 1);
    EXPECT_EQ(b.view->OldGroup(), 1);
    EXPECT_TRUE(b.view->Changed());
    Action(b.view, "ActionCancel")->trigger();
  }));
  b.Pump();
  // The edited value is read back from the link's memory as the float 1.5, not as the text it was
  // typed in.
  EXPECT_EQ(b.link->MatCoeffs()[0].At(0, 1, 0), 1.5f);
  EXPECT_EQ(b.meter->Coeffs, onMeter);
  EXPECT_TRUE(b.dialogs.Calls().isEmpty());
}

// Clear takes the factory values into the link's memory only; what follows decides.
TEST_F(Editors, ClearThenExitOrCloseWithYes) {
  struct Case {
    const char* name;
    bool complete;  // the maker's whole table instead of the built-in one
    bool yes;       // the close button and Yes, else Exit
  } cases[] = {{"exit", false, false}, {"close, yes", false, true}, {"complete table, close, yes", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorBench bench;
    // UseFactoryTable changes the table used by later code, so it is set back to the built-in
    // table at the end of the Yes path, which the complete case always takes.
    if (c.complete) UseFactoryTable(TFactoryTable::FromImage(BuiltInFactoryImage().data()));
    bench.ReadCoeffs();
    const TMatCoeffs read = bench.meter->Coeffs;
    if (c.yes) bench.dialogs.Yes();
    QString note;
    ASSERT_TRUE(bench.WhileOpen(bench.view, [&] {
      bench.view->findChild<QAction*>("ActionDefault")->trigger();
      const QLabel* label = bench.view->findChild<QLabel*>("NoteLabel");
      // A hidden note counts as an empty string.
      note = label->isVisible() ? label->text() : QString();
      if (c.yes)
        bench.view->close();
      else
        bench.view->findChild<QAction*>("ActionCancel")->trigger();
    }));
    bench.Pump();
    // With the complete table no note is shown; with the built-in table the note names what the
    // program knows factory values for.
    if (c.complete)
      EXPECT_TRUE(note.isEmpty()) << note.toStdString();
    else
      EXPECT_TRUE(note.startsWith(QStringLiteral("Заводские значения известны программе для "))) << note.toStdString();
    // Clear has filled the link's memory with factory values in every case, Exit included.
    EXPECT_EQ(bench.link->MatCoeffs()[0].At(0, 1, 0), 0.000212f);
    EXPECT_EQ(bench.link->MatCoeffs()[4].At(5, 2, 1), 0.0f);
    // The Exit path asks nothing and leaves the meter's coefficients as they were read.
    if (!c.yes) {
      EXPECT_TRUE(bench.dialogs.Calls().isEmpty());
      EXPECT_EQ(bench.meter->Coeffs, read);
      continue;
    }
    EXPECT_EQ(bench.dialogs.Questions(), QStringList{kSaveSetting});
    // The built-in sensor's factory values go too, though it has no tab.
    EXPECT_EQ(bench.meter->Coeffs[0].At(0, 3, 0), -0.0401f);
    EXPECT_EQ(bench.meter->Coeffs[2].At(0, 1, 2), 1.72e-05f);
    EXPECT_EQ(bench.meter->Coeffs[4].At(19, 0, 0), 0.0f);
    EXPECT_EQ(bench.status, QStringLiteral("Коэффициенты записаны успешно"));
    // Sets the global factory table back so that later cases and tests start with the built-in
    // one.
    UseFactoryTable(BuiltInFactoryTable());
  }
}

// The grid shows four digits of each value: cells left as shown keep the
// exact values they stand for, on a tab change and on Apply alike.
TEST_F(Editors, CellsLeftAsShownKeepTheirExactValues) {
  b.ReadCoeffs();
  TMatCoeffs expected = b.meter->Coeffs;
  // This check is on the data, not on the editor: the read value must not format as this
  // four-digit text. Otherwise rounding values through the grid's text would go unnoticed.
  ASSERT_NE(CoeffText(expected[0].At(0, 0, 1)), u"1.350E-01") << "values of more than four digits";
  ASSERT_TRUE(b.WhileOpen(b.view, [&] {
    Sensors()->setCurrentIndex(1);
    b.CoeffsGrid()->SetCell(1, 2, u"1,25E+00");
    Groups()->setCurrentIndex(1);
    Action(b.view, "ActionSave")->trigger();
  }));
  b.Pump();
  // Only the one edited value is expected to differ; 1.25 is exact in a float, so the comparison
  // with == holds.
  expected[0].At(1, 1, 0) = 1.25f;
  EXPECT_EQ(b.meter->Coeffs, expected);
}

// The error speaks the window's language and names the cell as the grid
// shows it, and the tabs stay on the table the grid still shows.
TEST_F(Editors, ACellThatIsNoNumberStopsATabChange) {
  const struct {
    TLang lang;
    QString error;  // %1 the material's name, %2 the column's heading
  } cases[] = {{ruRU, QStringLiteral("Исправьте ячейки:\nДревесина, Планарный, материал 1 (%1), %2: «abc» - не число "
                                     "с плавающей точкой")},
               {enUS, QStringLiteral("Correct the cells:\nWood, Planar, material 1 (%1), %2: 'abc' is not a valid "
                                     "floating point value")}};
  for (const auto& c : cases) {
    // The language's enum value labels the trace.
    SCOPED_TRACE(int(c.lang));
    TEditorBench bench;
    // The language is set before the read so that the view opens in it.
    bench.lang = c.lang;
    bench.ReadCoeffs();
    QTabBar* sensors = bench.view->findChild<QTabBar*>("sTabSensors");
    QTabBar* groups = bench.view->findChild<QTabBar*>("sTabGroups");
    ASSERT_TRUE(bench.WhileOpen(bench.view, [&] {
      sensors->setCurrentIndex(1);
      // The material's name as shown goes into %1 of the expected error.
      const std::u16string birch = bench.CoeffsGrid()->Cell(0, 1);
      bench.CoeffsGrid()->SetCell(2, 1, u"abc");
      // A group change while a cell holds no number is refused with one error, and the tabs stay
      // where they were.
      groups->setCurrentIndex(2);
      EXPECT_EQ(bench.dialogs.Errors(),
                QStringList{c.error.arg(ToQString(birch), ToQString(bench.CoeffsGrid()->Cell(2, 0)))});
      EXPECT_EQ(groups->currentIndex(), 0);
      EXPECT_EQ(sensors->currentIndex(), 1);
      EXPECT_EQ(bench.view->OldGroup(), 0);
      EXPECT_EQ(bench.CoeffsGrid()->Cell(0, 1), birch);
      EXPECT_EQ(bench.CoeffsGrid()->Cell(2, 1), u"abc");
      // Once the cell holds a number, the next group change goes through.
      bench.CoeffsGrid()->SetCell(2, 1, u"2,5E-01");
      groups->setCurrentIndex(3);
      EXPECT_EQ(bench.view->OldGroup(), 3);
      bench.view->findChild<QAction*>("ActionCancel")->trigger();
    }));
    // The fixed value is held in the link's memory after Exit.
    EXPECT_EQ(bench.link->MatCoeffs()[0].At(0, 1, 1), 0.25f);
  }
}

// Apply and close-with-Yes each fail on the same bad cell. The window stays open, stays changed,
// sends nothing and makes no backup.
TEST_F(Editors, ACellThatIsNoNumberStopsApplyWithNothingSent) {
  b.ReadCoeffs();
  bool openAfterApply = false, changedAfterApply = true;
  QString error;
  ASSERT_TRUE(b.WhileOpen(b.view, [&] {
    QTest::keyClick(b.CoeffsGrid(), Qt::Key_Down);
    b.CoeffsGrid()->SetCell(4, 2, u"1.5");  // a point where the locale has a comma
    // The error is built while the window is open, from the shown tab text and cells, so it
    // matches the window's own wording.
    error = QStringLiteral("Коэффициенты не записаны:\nДревесина, %1, материал 2 (%2), %3: «1.5» - не число с "
                           "плавающей точкой")
                .arg(Sensors()->tabText(0), ToQString(b.CoeffsGrid()->Cell(0, 2)),
                     ToQString(b.CoeffsGrid()->Cell(4, 0)));
    Action(b.view, "ActionSave")->trigger();
    b.Pump();
    openAfterApply = b.view->isVisible();
    changedAfterApply = b.view->Changed();
    // Yes is queued before the close, so the close question runs the same apply, which fails
    // again.
    b.dialogs.Yes();
    b.view->close();  // Yes: the same apply fails; the window stays
    openAfterApply = openAfterApply && b.view->isVisible();
    // Exit closes the window without another question.
    Action(b.view, "ActionCancel")->trigger();
  }));
  b.Pump();
  EXPECT_TRUE(openAfterApply);
  EXPECT_TRUE(changedAfterApply);
  // One identical error for each of the two attempts.
  EXPECT_EQ(b.dialogs.Errors(), QStringList(2, error));
  EXPECT_EQ(Writes(), 0u);
  EXPECT_TRUE(b.Backups().empty());
}

TEST_F(Editors, ANameOfThirtyCharactersIsWrittenAsItsFirstTwentyFour) {
  b.ReadNames();
  const std::u16string thirty = u"Абвгдежзийклмнопрстуфхцчшщъ123";
  // Guards the data: the name must be 30 UTF-16 units long for the cut to 24 to be seen.
  ASSERT_EQ(thirty.size(), 30u);
  ASSERT_TRUE(b.WhileOpen(b.texts, [&] {
    b.NamesGrid()->SetCell(0, 4, thirty);
    Action(b.texts, "ActionSave")->trigger();
  }));
  b.Pump();
  // Every character here is a single byte in Windows-1251, so the first 24 characters fill 24
  // bytes of the entry.
  EXPECT_EQ(FromCp1251Field(b.meter->Names.Entry(4), TMatNames::kEntrySize), thirty.substr(0, 24));
  // The byte after the 24 kept characters is zero, which ends the stored name.
  EXPECT_EQ(b.meter->Names.Entry(4)[24], 0);
  EXPECT_EQ(b.status, QStringLiteral("Имена материалов записаны успешно"));
  // A second read shows the stored, shortened name, not the 30 typed characters.
  b.ReadNames();
  std::u16string shown;
  ASSERT_TRUE(b.WhileOpen(b.texts, [&] {
    shown = b.NamesGrid()->Cell(0, 4);
    b.texts->close();
  }));
  EXPECT_EQ(shown, thirty.substr(0, 24));
}

// What the meter cannot hold is refused with where and why; nothing is
// backed up or sent and the window stays open with the user's text.
TEST_F(Editors, WhatTheMeterCannotHoldIsRefusedBeforeABackup) {
  // Each case puts one value the meter cannot hold into a cell; problem is the part the single
  // error must contain.
  struct Case {
    const char* name;
    bool names;
    std::u16string cell;
    QString problem;
  } cases[] = {
      {"a name outside the code page", true, u"Сосна 🌲",
       QStringLiteral("Имя 5: в кодовой странице прибора (Windows-1251) нет символа «🌲» (U+1F332)")},
      {"CJK", true, u"木材",
       QStringLiteral("Имя 5: в кодовой странице прибора (Windows-1251) нет символа «木» (U+6728)")},
      {"a name with NUL", true, std::u16string(u"a\0b", 3), QStringLiteral("Имя 5: содержит символ NUL (U+0000)")},
      // Rows count from 1, as the grid shows them.
      {"nan", false, u"nan", QStringLiteral("Древесина, Планарный, материал 2 (Бук), A1: не конечное число: nan")},
      {"minus infinity", false, u"-INF",
       QStringLiteral("Древесина, Планарный, материал 2 (Бук), A1: не конечное число: -INF")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorBench bench;
    TEditorForm* form = c.names ? static_cast<TEditorForm*>(bench.texts) : bench.view;
    // The conditional is used only for its side effect; both reads return nothing.
    c.names ? bench.ReadNames() : bench.ReadCoeffs();
    bool stayed = false;
    ASSERT_TRUE(bench.WhileOpen(form, [&] {
      if (c.names) {
        bench.NamesGrid()->SetCell(0, 4, c.cell);
      } else {
        form->findChild<QTabBar*>("sTabSensors")->setCurrentIndex(1);
        // Grid row 2, column 2 of the planar table is reported as material 2 and coefficient A1,
        // as the case messages show.
        bench.CoeffsGrid()->SetCell(2, 2, c.cell);
      }
      form->findChild<QAction*>("ActionSave")->trigger();
      // Checked right after the refused apply, before Exit closes the window.
      stayed = form->isVisible();
      form->findChild<QAction*>("ActionCancel")->trigger();
    }));
    bench.Pump();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(bench.dialogs.Errors().size(), 1);
    // contains is used because the problem sits under a headline in the error.
    EXPECT_TRUE(bench.dialogs.Errors()[0].contains(c.problem)) << bench.dialogs.Errors()[0].toStdString();
    EXPECT_EQ(bench.meter->Handled(cmdNamesWrite) + bench.meter->Handled(cmdCoeffsWrite), 0u);
    // The refusal comes before a backup is made, so no file exists.
    EXPECT_TRUE(bench.Backups().empty());
  }
}

// As the user types, a name stops at 24 bytes of the meter's code page and
// characters it has none for are not taken.
TEST_F(Editors, TypingANameKeepsToWhatTheMeterCanHold) {
  b.ReadNames();
  QString typed;
  ASSERT_TRUE(b.WhileOpen(b.texts, [&] {
    TStringGridView* grid = b.NamesGrid();
    grid->SetCell(0, 2, u"Ель");
    // The cell is edited through its line editor so that the limits on typing apply, not the
    // direct SetCell.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    grid->edit(grid->currentIndex());
    auto* line = grid->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    line->end(false);
    // Neither the emoji nor the CJK character exists in Windows-1251, so both inserts are dropped.
    line->insert(QStringLiteral("🌲"));
    line->insert(QStringLiteral("木"));
    // Thirty tries, but only 21 fit after "Ель": 3 + 21 = 24 single-byte characters.
    for (int i = 0; i < 30; ++i) line->insert(QStringLiteral("ж"));
    typed = line->text();
    line->backspace();
    // After one backspace, 23 characters remain; both states are joined with '|' for one
    // comparison.
    typed += QLatin1Char('|') + line->text();
    Action(b.texts, "ActionCancel")->trigger();
  }));
  EXPECT_EQ(typed, QStringLiteral("Ель") + QString(21, QChar(u'ж')) + QLatin1Char('|') + QStringLiteral("Ель") +
                       QString(20, QChar(u'ж')));
}

// A meter unplugged under an open editor: the window stays with the user's
// edits in view, takes no more input, says nothing was written, and closes
// without the question that would offer a write.
TEST_F(Editors, UnplugKeepsTheEditorOpenReadOnlyWithTheEdits) {
  for (const TKind& k : kKinds) {
    SCOPED_TRACE(k.name);
    TEditorBench bench;
    (bench.*k.read)();
    TEditorForm* form = k.names ? static_cast<TEditorForm*>(bench.texts) : bench.view;
    TStringGridView* grid = k.names ? bench.NamesGrid() : bench.CoeffsGrid();
    const std::u16string edit = k.names ? u"Ель сухая" : u"9,5E-01";
    bool open = false, editable = true, saveEnabled = true;
    std::u16string kept;
    QString said;
    ASSERT_TRUE(bench.WhileOpen(form, [&] {
      if (!k.names) form->findChild<QTabBar*>("sTabSensors")->setCurrentIndex(1);
      QTest::keyClick(grid, Qt::Key_Down);
      // Column 1 for coefficients, 0 for names: int(true) is 1.
      grid->SetCell(1 - int(k.names), 1, edit);
      // The port is unplugged and its events run before the editors are told that the meter is
      // gone, as the main window would do.
      bench.port->Unplug();
      bench.Pump();
      bench.editors->MeterGone();
      open = form->isVisible();
      editable = grid->CellsEditable();
      // Neither Apply nor Clear may stay enabled while the meter is gone.
      saveEnabled = form->findChild<QAction*>("ActionSave")->isEnabled() ||
                    form->findChild<QAction*>("ActionDefault")->isEnabled();
      kept = grid->Cell(1 - int(k.names), 1);
      const QLabel* gone = form->findChild<QLabel*>("GoneLabel");
      said = gone->isVisible() ? gone->text() : QString();
      form->findChild<QAction*>("ActionSave")->trigger();  // disabled: nothing
      // Answers the save-edits question asked on close; No means no file is written.
      bench.dialogs.No();  // the edits are not kept in a file
      form->close();
    }));
    EXPECT_TRUE(open);
    EXPECT_FALSE(editable);
    EXPECT_FALSE(saveEnabled);
    EXPECT_EQ(kept, edit);
    EXPECT_EQ(said, QStringLiteral("Прибор отключен: изменения в прибор не записаны. Окно открыто только для просмотра."));
    // Only the save-edits question is asked, never the question that would offer a write.
    EXPECT_EQ(bench.dialogs.Questions(), QStringList{kSaveEdits});
    EXPECT_EQ(bench.meter->Handled(cmdNamesWrite) + bench.meter->Handled(cmdCoeffsWrite), 0u);
    // The next showing, with a meter again, starts editable.
    bench.port->Plug();
    bench.link->Connect("sim0");
    bench.Pump();
    (bench.*k.read)();
    ASSERT_TRUE(bench.WhileOpen(form, [&] {
      // The coefficient view reopens on sensor tab 0, which is read-only for the wood group, so
      // only the names grid's editability is checked here.
      editable = grid->CellsEditable() || !k.names;
      saveEnabled = form->findChild<QAction*>("ActionSave")->isEnabled();
      // The gone line must be hidden once a meter is back.
      said = form->findChild<QLabel*>("GoneLabel")->isVisible() ? QStringLiteral("shown") : QString();
      form->findChild<QAction*>("ActionCancel")->trigger();
    }));
    EXPECT_TRUE(editable);
    EXPECT_TRUE(saveEnabled);
    EXPECT_TRUE(said.isEmpty());
  }
}

// Tables of sensors a group does not use take no input and say why: greyed
// cells and a line under the grid, gone on a table that takes input.
TEST_F(Editors, AReadOnlyTableLooksAndSaysIt) {
  b.ReadCoeffs();
  struct Seen {
    bool editable;
    bool grey;
    QString line;
  };
  std::vector<Seen> seen;
  // Records for the current table whether it takes input, whether cell (0, 1) has a foreground
  // colour from the model (the grey), and the lock line's text when it is visible.
  const auto look = [&] {
    TStringGridView* grid = b.CoeffsGrid();
    const QModelIndex cell = grid->model()->index(0, 1);
    const QLabel* lock = b.view->findChild<QLabel*>("LockLabel");
    seen.push_back({grid->CellsEditable(), grid->model()->data(cell, Qt::ForegroundRole).isValid(),
                    lock->isVisible() ? lock->text() : QString()});
  };
  ASSERT_TRUE(b.WhileOpen(b.view, [&] {
    look();                          // sonde, wood
    Sensors()->setCurrentIndex(1);   // planar, wood
    look();
    Sensors()->setCurrentIndex(2);   // volumetric, wood
    look();
    // The language changes while the volumetric tab is shown, so the lock line must be rewritten
    // in English.
    b.editors->SetLanguage(enUS);
    look();
    Action(b.view, "ActionCancel")->trigger();
  }));
  ASSERT_EQ(seen.size(), 4u);
  const QString ru = QStringLiteral("Датчик не используется для группы «Древесина»: таблица только для просмотра.");
  EXPECT_FALSE(seen[0].editable);
  EXPECT_TRUE(seen[0].grey);
  EXPECT_EQ(seen[0].line, ru);
  EXPECT_TRUE(seen[1].editable);
  EXPECT_FALSE(seen[1].grey);
  EXPECT_TRUE(seen[1].line.isEmpty());
  EXPECT_EQ(seen[2].line, ru);
  EXPECT_EQ(seen[3].line, QStringLiteral("The sensor is not used for the group \"Wood\": the table is for viewing only."));
}

// Reset in the names editor followed by Exit leaves the link's names as read. It sends nothing and
// asks nothing, although the grid showed the default names.
TEST_F(Editors, ResetThenExitKeepsTheNames) {
  b.ReadNames();
  const TMatNames names = b.meter->Names;
  ASSERT_TRUE(b.WhileOpen(b.texts, [&] {
    Action(b.texts, "ActionDefault")->trigger();
    EXPECT_EQ(b.NamesGrid()->Cell(0, 0), u"Материал-1");
    Action(b.texts, "ActionCancel")->trigger();
  }));
  b.Pump();
  EXPECT_EQ(b.link->MatNames(), names);
  EXPECT_EQ(Writes(), 0u);
  EXPECT_TRUE(b.dialogs.Calls().isEmpty());
}

// Every translated text of both windows, and back: exactly what was there.
TEST_F(Editors, LanguageSwitchesBothWindowsAndBack) {
  b.ReadCoeffs();
  ASSERT_TRUE(b.WhileOpen(b.view, [&] {
    // Clear first, so that the note is visible and has text in the current language to check.
    Action(b.view, "ActionDefault")->trigger();  // a note of its own language
    Action(b.view, "ActionCancel")->trigger();
  }));
  // Collects the window title and the text and tooltip of each of four actions, nine strings in
  // all.
  const auto texts = [&](QWidget* form) {
    QStringList t{form->windowTitle()};
    for (const char* a : {"ActionSave", "ActionDefault", "ActionCancel", "ActionRestore"})
      t << Action(form, a)->text() << Action(form, a)->toolTip();
    return t;
  };
  // The Russian texts are kept so that switching back can be compared exactly.
  const QStringList viewRu = texts(b.view), textsRu = texts(b.texts);
  const QString noteRu = Note()->text();
  b.editors->SetLanguage(enUS);
  EXPECT_EQ(texts(b.view), (QStringList{QStringLiteral("Edit \u0441oefficients"), "Apply", "Apply", "Clear", "Clear",
                                        "Exit", "Exit", "Restore from backup...", "Restore from backup..."}));
  EXPECT_EQ(texts(b.texts), (QStringList{"Material names", "Write to device", "Write to device", "Reset", "Reset",
                                         "Exit", "Exit", "Restore from backup...", "Restore from backup..."}));
  QStringList tabs;
  for (QTabBar* bar : {Sensors(), Groups()})
    for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
  // The three sensor tabs come first, then the five group tabs, in tab order.
  EXPECT_EQ(tabs, (QStringList{"Sonde", "Planar", "Volumetric", "Wood", "Concrete", "Bricks", "Bulk", "New"}));
  EXPECT_TRUE(Note()->text().startsWith(QStringLiteral("Factory values are known to the program for ")));
  EXPECT_EQ(b.view->Language(), enUS);
  b.editors->SetLanguage(ruRU);
  EXPECT_EQ(texts(b.view), viewRu);
  EXPECT_EQ(texts(b.texts), textsRu);
  EXPECT_EQ(Note()->text(), noteRu);
  EXPECT_EQ(Sensors()->tabText(2), QStringLiteral("Объемный"));
  EXPECT_EQ(Groups()->tabText(3), QStringLiteral("Сыпучие"));
  // The bench collects texts that had no translation; the list must be empty.
  EXPECT_TRUE(b.untranslated.isEmpty()) << b.untranslated.join(' ').toStdString();
}

}  // namespace
}  // namespace tarn2::test
