// What the editors take of what the user types or pastes: coefficients in
// the locale's format with bad cells told where they are, names cut to what
// the meter stores with the rest told, and edits that outlive an unplugged
// meter.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QtTest/QTest>

#include "EditorBench.h"
#include "archive/FactoryCoeffs.h"
#include "archive/NumberText.h"
#include "base/Cp1251.h"
#include "calib/CoeffsCsv.h"
#include "editors/NameCell.h"
#include "qt/QtText.h"

namespace tarn2::test {
namespace {

class EditorInput : public testing::Test {
 protected:
  TEditorSettings settings;
  static QAction* Action(QWidget* form, const char* name) { return form->findChild<QAction*>(name); }
  static void SensorTab(TEditorBench& bench, int i) { bench.view->findChild<QTabBar*>("sTabSensors")->setCurrentIndex(i); }
  static uint32_t Writes(const TEditorBench& bench) {
    return bench.meter->Handled(cmdNamesWrite) + bench.meter->Handled(cmdCoeffsWrite);
  }
};

// ---- Coefficient cells ---------------------------------------------------------

// A comma is the decimal separator whatever the locale says; a point only
// where the locale has it.
TEST_F(EditorInput, CoefficientCellsTakeACommaForThePoint) {
  const struct {
    char16_t locale;
    std::u16string typed;
  } cases[] = {{u'.', u"-0,5"}, {u'.', u"-0.5"}, {u',', u"-0,5"}, {u'.', u" -5,0E-01 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ToQString(c.typed).toStdString() + " with " + char(c.locale));
    SetDecimalSeparator(c.locale);
    TEditorBench bench;
    bench.ReadCoeffs();
    ASSERT_TRUE(bench.WhileOpen(bench.view, [&] {
      SensorTab(bench, 1);
      bench.CoeffsGrid()->SetCell(1, 1, c.typed);
      Action(bench.view, "ActionSave")->trigger();
    }));
    bench.Pump();
    EXPECT_TRUE(bench.dialogs.Errors().isEmpty()) << bench.dialogs.Errors().join('\n').toStdString();
    EXPECT_EQ(bench.meter->Coeffs[0].At(0, 1, 0), -0.5f);
  }
}

// Every bad cell of the table is listed at Write, each by the material's
// row (from 1, with its name) and the column as the grid heads it.
TEST_F(EditorInput, EveryBadCellIsListedAtWriteByRowAndColumn) {
  TEditorBench bench;
  bench.ReadCoeffs();
  QString error;
  ASSERT_TRUE(bench.WhileOpen(bench.view, [&] {
    SensorTab(bench, 1);
    TStringGridView* grid = bench.CoeffsGrid();
    grid->SetCell(1, 1, u"abc");
    grid->SetCell(3, 2, u"1e400");
    grid->SetCell(2, 3, u"nan");
    const auto at = [&](int col, int row) {
      return QStringLiteral("Древесина, Планарный, материал %1 (%2), %3")
          .arg(row)
          .arg(ToQString(grid->Cell(0, row)), ToQString(grid->Cell(col, 0)));
    };
    error = QStringLiteral("Коэффициенты не записаны:\n") + at(1, 1) +
            QStringLiteral(": «abc» - не число с плавающей точкой\n") + at(3, 2) +
            QStringLiteral(": «1e400» - вне диапазона чисел одинарной точности\n") + at(2, 3) +
            QStringLiteral(": не конечное число: nan");
    Action(bench.view, "ActionSave")->trigger();
    Action(bench.view, "ActionCancel")->trigger();
  }));
  bench.Pump();
  EXPECT_EQ(bench.dialogs.Errors(), QStringList{error});
  EXPECT_EQ(Writes(bench), 0u);
  EXPECT_TRUE(bench.Backups().empty());
}

// A cell left with no number in it is told at once, where it is.
TEST_F(EditorInput, ABadCellIsToldWhenLeft) {
  TEditorBench bench;
  bench.lang = enUS;
  bench.ReadCoeffs();
  QString name, column;
  ASSERT_TRUE(bench.WhileOpen(bench.view, [&] {
    SensorTab(bench, 1);
    TStringGridView* grid = bench.CoeffsGrid();
    name = ToQString(grid->Cell(0, 2));
    column = ToQString(grid->Cell(2, 0));
    grid->setCurrentIndex(grid->model()->index(2 - grid->FixedRows(), 2));
    grid->edit(grid->currentIndex());
    auto* line = grid->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("abc"));
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    Action(bench.view, "ActionCancel")->trigger();
  }));
  EXPECT_EQ(bench.dialogs.Errors(),
            QStringList{QStringLiteral("Wood, Planar, material 2 (%1), %2: 'abc' is not a valid floating point value")
                            .arg(name, column)});
}

// ---- Names -------------------------------------------------------------------

// Only what an edit inserts is cut or filtered: the text already in the cell
// is never lost.
TEST(FitNameEdit, TakesWhatFitsOfTheInsertAndSaysWhatNot) {
  const std::u16string full(24, u'ж');
  const struct {
    const char* name;
    std::u16string old, proposed;
    std::u16string text, dropped, cut;
    int cursor;
  } cases[] = {
      {"fits", u"Дуб", u"Дуб сухой", u"Дуб сухой", u"", u"", 9},
      {"typed past 24", full, full + u"ж", full, u"", u"ж", 24},
      {"thirty pasted into an empty cell", u"", u"Абвгдежзийклмнопрстуфхцчшщъ123", u"Абвгдежзийклмнопрстуфхцч",
       u"", u"шщъ123", 24},
      {"pasted in the middle keeps the end", u"Ель сухая", u"Ель" + std::u16string(20, u'x') + u" сухая",
       u"Ель" + std::u16string(15, u'x') + u" сухая", u"", std::u16string(5, u'x'), 18},
      {"omega and emoji left out", u"Дуб", u"Дуб Ω\U0001F332", u"Дуб ", u"Ω\U0001F332", u"", 4},
      {"each left-out character once", u"", u"ΩaΩ", u"a", u"Ω", u"", 1},
      {"a name too long already may be shortened", std::u16string(26, u'ж'), std::u16string(25, u'ж'),
       std::u16string(25, u'ж'), u"", u"", 25},
      {"but takes nothing more", std::u16string(26, u'ж'), std::u16string(26, u'ж') + u"a",
       std::u16string(26, u'ж'), u"", u"a", 26},
      {"a pair of code units is never split", u"a", u"a\U0001F332b", u"ab", u"\U0001F332", u"", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TNameFit fit = FitNameEdit(c.old, c.proposed);
    EXPECT_EQ(fit.text, c.text);
    EXPECT_EQ(fit.dropped, c.dropped);
    EXPECT_EQ(fit.cut, c.cut);
    EXPECT_EQ(fit.cursor, c.cursor);
  }
}

// Pasting into a cell takes what fits, and the line under the grid says what
// was left out and why, in the window's language.
TEST_F(EditorInput, PastingIntoANameTakesWhatFitsAndSaysWhy) {
  const struct {
    TLang lang;
    QString note;
  } cases[] = {
      {ruRU, QStringLiteral("Не вошло «123»: имя в приборе - не больше 24 байт его кодовой страницы (Windows-1251).\n"
                            "Не вставлены символы, которых нет в кодовой странице прибора (Windows-1251): "
                            "«Ω» (U+03A9), «🌲» (U+1F332)")},
      {enUS, QStringLiteral("Left out '123': a name in the meter holds at most 24 bytes of its code page "
                            "(Windows-1251).\nLeft out characters the meter's code page (Windows-1251) does not "
                            "have: 'Ω' (U+03A9), '🌲' (U+1F332)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.lang));
    TEditorBench bench;
    bench.lang = c.lang;
    bench.ReadNames();
    std::u16string cell;
    QString note;
    ASSERT_TRUE(bench.WhileOpen(bench.texts, [&] {
      TStringGridView* grid = bench.NamesGrid();
      grid->SetCell(0, 3, u"");
      grid->setCurrentIndex(grid->model()->index(3, 0));
      grid->edit(grid->currentIndex());
      auto* line = grid->findChild<QLineEdit*>();
      ASSERT_TRUE(line);
      line->insert(QStringLiteral("Абвгде Ω жзийклмнопрстуфх🌲123"));
      cell = grid->Cell(0, 3);
      const QLabel* label = bench.texts->findChild<QLabel*>("NoteLabel");
      note = label->isVisible() ? label->text() : QString();
      Action(bench.texts, "ActionCancel")->trigger();
    }));
    EXPECT_EQ(cell, u"Абвгде  жзийклмнопрстуфх");
    EXPECT_EQ(note, c.note);
  }
}

// ---- A meter unplugged under an open editor ----------------------------------

struct TKind {
  const char* name;
  bool names;
};
constexpr TKind kKinds[] = {{"coefficients", false}, {"names", true}};

TEditorForm* Form(TEditorBench& bench, const TKind& k) {
  return k.names ? static_cast<TEditorForm*>(bench.texts) : bench.view;
}
TStringGridView* Grid(TEditorBench& bench, const TKind& k) { return k.names ? bench.NamesGrid() : bench.CoeffsGrid(); }

// The same meter back: the window takes input again with the edits, and
// writes them; another meter leaves it read-only.
TEST_F(EditorInput, TheSameMeterBackMakesTheEditsWritableAgain) {
  for (const TKind& k : kKinds)
    for (const bool sameMeter : {true, false}) {
      SCOPED_TRACE(std::string(k.name) + (sameMeter ? ", same meter" : ", another meter"));
      TEditorBench bench;
      k.names ? bench.ReadNames() : bench.ReadCoeffs();
      TEditorForm* form = Form(bench, k);
      TStringGridView* grid = Grid(bench, k);
      const int col = k.names ? 0 : 1;
      const std::u16string edit = k.names ? u"Ель сухая" : u"9,5E-01";
      bool editable = false, saveEnabled = false;
      QString said;
      ASSERT_TRUE(bench.WhileOpen(form, [&] {
        if (!k.names) SensorTab(bench, 1);
        grid->SetCell(col, 1, edit);
        QTest::keyClick(grid, Qt::Key_Down);
        bench.port->Unplug();
        bench.Pump();
        bench.editors->MeterGone();
        if (!sameMeter) bench.meter->Info.SerialNumber = 0x0999;
        bench.port->Plug();
        bench.link->Connect("sim0");
        bench.Pump();
        editable = grid->CellsEditable();
        saveEnabled = Action(form, "ActionSave")->isEnabled();
        said = form->findChild<QLabel*>("GoneLabel")->text();
        if (sameMeter) {
          Action(form, "ActionSave")->trigger();
        } else {
          bench.dialogs.No();  // not kept in a file either
          form->close();
        }
      }));
      bench.Pump();
      EXPECT_EQ(editable, sameMeter);
      EXPECT_EQ(saveEnabled, sameMeter);
      EXPECT_EQ(said, sameMeter ? QStringLiteral("Прибор снова подключен: изменения можно записать.")
                                : QStringLiteral("Прибор отключен: изменения в прибор не записаны. Окно открыто "
                                                 "только для просмотра."));
      if (!sameMeter) {
        EXPECT_EQ(Writes(bench), 0u);
        continue;
      }
      EXPECT_GT(Writes(bench), 0u);
      if (k.names)
        EXPECT_EQ(FromCp1251Field(bench.meter->Names.Entry(1), TMatNames::kEntrySize), edit);
      else
        EXPECT_EQ(bench.meter->Coeffs[0].At(0, 1, 0), 0.95f);
    }
}

// The window may make a new link for the meter plugged back: a table edited
// before the one on screen still reaches the meter.
TEST_F(EditorInput, EditsOfAnotherTableSurviveANewLink) {
  TEditorBench bench;
  bench.ReadCoeffs();
  ASSERT_TRUE(bench.WhileOpen(bench.view, [&] {
    SensorTab(bench, 1);
    bench.CoeffsGrid()->SetCell(1, 1, u"1,5E+00");
    SensorTab(bench, 2);
    bench.CoeffsGrid()->SetCell(1, 1, u"2,5E+00");
    QTest::keyClick(bench.CoeffsGrid(), Qt::Key_Down);
    bench.port->Unplug();
    bench.Pump();
    bench.editors->MeterGone();
    bench.NewLink();
    Action(bench.view, "ActionSave")->trigger();
  }));
  bench.Pump();
  EXPECT_EQ(bench.meter->Coeffs[0].At(0, 1, 0), 1.5f);
  EXPECT_EQ(bench.meter->Coeffs[0].At(0, 2, 0), 2.5f);
}

// Closed while the meter is away, the window offers a file of the edits
// that tarn2ctl takes; Cancel, here or in the file dialog, keeps it open.
TEST_F(EditorInput, ClosingWhileTheMeterIsAwayOffersAFileOfTheEdits) {
  for (const TKind& k : kKinds) {
    SCOPED_TRACE(k.name);
    TEditorBench bench;
    k.names ? bench.ReadNames() : bench.ReadCoeffs();
    const TMatCoeffs read = bench.link->MatCoeffs();
    TEditorForm* form = Form(bench, k);
    const QString file = bench.data.filePath(QStringLiteral("edits"));
    const QString saved = file + (k.names ? QStringLiteral(".txt") : QStringLiteral(".csv"));
    bool openAfterCancel = false, openAfterDialogCancel = false;
    ASSERT_TRUE(bench.WhileOpen(form, [&] {
      if (!k.names) SensorTab(bench, 1);
      Grid(bench, k)->SetCell(k.names ? 0 : 1, 1, k.names ? u"Ель сухая" : u"9,5E-01");
      QTest::keyClick(Grid(bench, k), Qt::Key_Down);
      bench.port->Unplug();
      bench.Pump();
      bench.editors->MeterGone();
      bench.dialogs.Closed();
      form->close();
      openAfterCancel = form->isVisible();
      bench.dialogs.Yes().Cancel();
      Action(form, "ActionCancel")->trigger();
      openAfterDialogCancel = form->isVisible();
      bench.dialogs.Yes().File(file);
      form->close();
    }));
    EXPECT_TRUE(openAfterCancel);
    EXPECT_TRUE(openAfterDialogCancel);
    EXPECT_TRUE(bench.dialogs.Unexpected().isEmpty());
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string text = f.readAll().toStdString();
    if (k.names) {
      std::vector<std::u16string> names;
      EXPECT_TRUE(NamesFromText(text, names).empty());
      ASSERT_EQ(names.size(), 20u);
      EXPECT_EQ(names[1], u"Ель сухая");
    } else {
      TMatCoeffs values = read;
      EXPECT_TRUE(ApplyCoeffsCsv(text, values).empty());
      EXPECT_EQ(values[0].At(0, 1, 0), 0.95f);
    }
  }
}

}  // namespace
}  // namespace tarn2::test
