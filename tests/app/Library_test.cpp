// The Library window and the drying log window against a library made in
// a temporary folder: the search by its fields, what it says when the
// library cannot be read, Cancel, "Open in table" giving an unsaved
// document, and the drying log's cells, reached days, chart and PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "FakeMeters.h"
#include "app/DryingLogWindow.h"
#include "app/LibrarySearch.h"
#include "app/LibraryWindow.h"
#include "app/ResultPlot.h"
#include "archive/ResultFilter.h"
#include "base/MCU_utils.h"
#include "i18n/GoalWindowTexts.h"
#include "library/SqliteConnection.h"
#include "report/ReportPainter.h"

namespace tarn2::test {
namespace {

// The two meters the fixture imports from; they differ only in the low number, as the titles A005
// and A007 do.
constexpr uint16_t kA005 = 1 << 11 | 5, kA007 = 1 << 11 | 7;  // A005, A007

// Device seconds for 10:00 (or the given hour) on the given day of March 2026. Readings with the
// same day but different hours fall into one drying-log column, so At(2) and At(2, 11) are
// averaged together.
uint32_t At(int day, int hour = 10) {
  return uint32_t(DateTimeToDevSecs(TDateTime{2026, 3, day, hour, 0, 0, 0}));
}

// A moisture result in tenths of a percent, so 250 is shown as 25.0. Num and Idx both take the
// result number, which is why A005 and A007 can reuse the numbers 1 and 2 without clashing.
TArchResult Moisture(uint16_t num, uint32_t when, int16_t tenths, const char* material, const char16_t* comment = u"") {
  TArchResult a;
  a.data.Num = num;
  a.data.Idx = num;
  a.data.datetime = when;
  a.data.data = tenths;
  a.data.flags = 1 << 3;
  std::copy(material, material + std::char_traits<char>::length(material), a.data.MatName.begin());
  a.Comment = comment;
  return a;
}

// The import source for one meter, with only the serial varying. Both imports get the same time,
// host and source, so the two Library "downloads" rows differ by meter alone.
TImportSource From(uint16_t serial) {
  TImportSource s;
  s.Identity.DevType = 1;
  s.Identity.SerialNumber = serial;
  s.When = 1'773'000'000;
  s.Host = "pc";
  s.Source = "test";
  return s;
}

// Two meters; A005 measured the site "Лесная" on March 2, 3 and 5, A007
// measured elsewhere with the same result numbers.
struct TLibraryFixture {
  QTemporaryDir dir;
  // Declared after dir, so the temporary folder exists before this path is built inside it.
  std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "library.sqlite";

  TLibraryFixture() {
    // Created fresh each time; every fixture starts from an empty library in its own folder.
    TLibrary lib(OpenSqlite(file, TOpenMode::Create));
    // Six A005 results plus two from A007 give the eight that an empty search finds. Oak appears
    // five times across both meters, and "wet" occurs in two comments in any letter case.
    const std::vector<TArchResult> a005 = {
        Moisture(1, At(2), 250, "Oak", u"wall WET after the flood"),  // комн. 1
        Moisture(2, At(2, 11), 230, "Oak"),                           // комн. 1: the day's mean 24.0 of 2
        Moisture(3, At(2, 12), 90, "Pine"),                           // подвал
        Moisture(4, At(3), 150, "Oak"),                               // комн. 1
        Moisture(5, At(5), 120, "Oak", u"dry"),                       // комн. 1
        Moisture(6, At(5, 11), 110, "Pine"),                          // подвал
    };
    const std::vector<TArchResult> a007 = {Moisture(1, At(2), 300, "Oak", u"wet corner"),
                                           Moisture(2, At(20), 180, "Birch")};
    lib.Import(From(kA005), a005);
    lib.Import(From(kA007), a007);
    lib.SetSite({"Лесная", "ул. Лесная, 5", "ООО Ромашка", "после затопления"});
    // Only the cellar gets a goal of its own (at most 10); the room takes its goal from the
    // material goal set by the drying-log fixture.
    lib.SetPointGoal("Лесная", "подвал", std::nullopt, 10.0);
    std::vector<int64_t> room, cellar;
    // Points are assigned by id after the import. A005's Oak results (1, 2, 4, 5) become the room
    // and its Pine results (3, 6) the cellar, so A007 belongs to no site.
    for (const TLibraryResult& r : lib.Query({}))
      if (r.Serial == kA005) (r.Result.data.MaterialName() == u"Oak" ? room : cellar).push_back(r.Id);
    lib.Assign("Лесная", "комн. 1", room);
    lib.Assign("Лесная", "подвал", cellar);
  }
};

// True once the background search has finished, whether or not it found anything; false only if
// WaitFor times out.
bool WaitSearch(TLibraryWindow& w) { return WaitFor([&] { return !w.Searching(); }); }

class LibraryWindow : public ::testing::Test {
 public:  // the table of searches sets the fields
  TLibraryFixture lib;
  std::vector<std::vector<TArchResult>> opened;
  // Members are initialised in declaration order, so lib and opened already exist when Make runs
  // here and its open callback captures a valid this.
  std::unique_ptr<TLibraryWindow> window = Make(lib.file);

  // A window on the given library whose "Open in table" always accepts: it moves the offered
  // results into opened and returns true. English is set so the notes can be compared as text.
  std::unique_ptr<TLibraryWindow> Make(const std::filesystem::path& file) {
    TLibraryWindow::TEnv env;
    env.file = file;
    env.open = [this](std::vector<TArchResult>& r) {
      opened.push_back(std::move(r));
      return true;
    };
    auto w = std::make_unique<TLibraryWindow>(std::move(env), nullptr);
    w->SetLanguage(enUS);
    w->show();
    return w;
  }
  template <class T>
  T* Field(const char* name) {
    // Looks up the named child in whichever window is current, so after window is replaced it
    // reaches the new window's fields.
    return Child<T>(*window, name);
  }
};

TEST_F(LibraryWindow, ListsWhatTheLibraryHolds) {
  // Two meters, one site and one download per meter. The first meter's title starts with the
  // letter A because serials are written in title form.
  EXPECT_EQ(Field<QTableWidget>("LibraryMeters")->rowCount(), 2);
  EXPECT_EQ(Field<QTableWidget>("LibrarySites")->rowCount(), 1);
  EXPECT_EQ(Field<QTableWidget>("LibraryDownloads")->rowCount(), 2);
  EXPECT_EQ(Field<QTableWidget>("LibraryMeters")->item(0, 0)->text().left(1), QStringLiteral("A"));
}

TEST_F(LibraryWindow, SearchesByEachFieldAndCountsWhatItFound) {
  struct TCase {
    const char* name;
    std::function<void(LibraryWindow&)> set;
    size_t found;
  };
  // Expected counts traced from the fixture. Meter A007 gives 2; "a005" still matches A005's 6;
  // the cellar has results 3 and 6; March 3–5 takes A005's results 4, 5 and 6 but not A007's March
  // 20 result.
  const TCase cases[] = {
      {"nothing set: all", [](LibraryWindow&) {}, 8},
      {"meter", [](LibraryWindow& t) { t.Field<QComboBox>("LibraryMeter")->setEditText("A007"); }, 2},
      {"meter in small letters", [](LibraryWindow& t) { t.Field<QComboBox>("LibraryMeter")->setEditText("a005"); }, 6},
      {"site", [](LibraryWindow& t) { t.Field<QComboBox>("LibrarySite")->setEditText("Лесная"); }, 6},
      {"site and point",
       [](LibraryWindow& t) {
         t.Field<QComboBox>("LibrarySite")->setEditText("Лесная");
         t.Field<QLineEdit>("LibraryPoint")->setText("подвал");
       },
       2},
      {"material", [](LibraryWindow& t) { t.Field<QLineEdit>("LibraryMaterial")->setText("Oak"); }, 5},
      {"a day's range takes its whole first and last day",
       [](LibraryWindow& t) {
         t.Field<QCheckBox>("LibraryUseFrom")->setChecked(true);
         t.Field<QDateEdit>("LibraryFrom")->setDate(QDate(2026, 3, 3));
         t.Field<QCheckBox>("LibraryUseTo")->setChecked(true);
         t.Field<QDateEdit>("LibraryTo")->setDate(QDate(2026, 3, 5));
       },
       3},
      {"a date not checked is not searched by",
       [](LibraryWindow& t) { t.Field<QDateEdit>("LibraryFrom")->setDate(QDate(2030, 1, 1)); }, 8},
      {"comment text in any case", [](LibraryWindow& t) { t.Field<QLineEdit>("LibraryText")->setText("wet"); }, 2},
      {"no match", [](LibraryWindow& t) { t.Field<QLineEdit>("LibraryMaterial")->setText("Steel"); }, 0},
  };
  for (const TCase& c : cases) {
    // A fresh window for each case, so no field set by an earlier case carries over into this one.
    window = Make(lib.file);
    c.set(*this);
    window->Search();
    ASSERT_TRUE(WaitSearch(*window)) << c.name;
    EXPECT_EQ(window->Found().size(), c.found) << c.name;
    EXPECT_EQ(Field<QTableView>("LibraryFound")->model()->rowCount(), int(c.found)) << c.name;
    // An empty result gets its own sentence instead of "Found: 0", and "Open in table" is enabled
    // only when something was found.
    EXPECT_EQ(window->Note(), c.found ? QStringLiteral("Found: %1").arg(c.found) : QStringLiteral("No results were found."))
        << c.name;
    EXPECT_EQ(Field<QPushButton>("LibraryOpenInTable")->isEnabled(), c.found > 0) << c.name;
  }
}

// An editable QComboBox by default adds its typed text as an item on Return. The check below makes
// sure the window searches instead, without adding the text.
TEST_F(LibraryWindow, EnterInAFieldSearches) {
  // Typed values the library does not hold: searched, and not added to the lists.
  for (const auto& [name, text] : {std::pair{"LibraryMeter", "A009"}, std::pair{"LibrarySite", "Дальняя"}}) {
    window = Make(lib.file);
    const QString typed = QString::fromUtf8(text);
    Field<QComboBox>(name)->setEditText(typed);
    QTest::keyClick(Field<QComboBox>(name)->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(WaitSearch(*window)) << name;
    EXPECT_EQ(window->Note(), QStringLiteral("No results were found.")) << name;
    EXPECT_EQ(Field<QComboBox>(name)->findText(typed), -1) << name << ": the typed text was added";
  }
  window = Make(lib.file);
  Field<QLineEdit>("LibraryText")->setText(QStringLiteral("dry"));
  QTest::keyClick(Field<QLineEdit>("LibraryText"), Qt::Key_Return);
  ASSERT_TRUE(WaitSearch(*window));
  EXPECT_EQ(window->Found().size(), 1u);
}

// Fields are validated before any thread starts, so Search returns with Searching already false
// and the note naming the bad field.
TEST_F(LibraryWindow, FieldsThatCannotBeReadAreSaidAndNothingIsSearched) {
  Field<QComboBox>("LibraryMeter")->setEditText("A-5");
  window->Search();
  EXPECT_FALSE(window->Searching());
  EXPECT_EQ(window->Note(), QStringLiteral("A meter's serial is written as the title writes it (A005): A-5"));

  Field<QComboBox>("LibraryMeter")->setEditText({});
  Field<QCheckBox>("LibraryUseFrom")->setChecked(true);
  Field<QDateEdit>("LibraryFrom")->setDate(QDate(2026, 3, 6));
  Field<QCheckBox>("LibraryUseTo")->setChecked(true);
  Field<QDateEdit>("LibraryTo")->setDate(QDate(2026, 3, 5));
  // The language is switched before searching, so the date note comes out in Russian.
  window->SetLanguage(ruRU);
  window->Search();
  EXPECT_FALSE(window->Searching());
  EXPECT_EQ(window->Note(), QStringLiteral("Дата \"С\" позже даты \"По\"."));
}

TEST_F(LibraryWindow, ALibraryThatCannotBeReadIsSaidInTheWindowsLanguage) {
  const std::filesystem::path missing = lib.file.parent_path() / "none.sqlite";
  // 4096 bytes of 'x' are not a SQLite database, so opening the file fails. The note then starts
  // with "Results library: " followed by the reason.
  QFile junk(QString::fromStdString((lib.file.parent_path() / "junk.sqlite").string()));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  struct TCase {
    std::filesystem::path file;
    TLang lang;
    QString says;
  } cases[] = {
      {{}, enUS, QStringLiteral("No library is set.")},
      {{}, ruRU, QStringLiteral("Библиотека не задана.")},
      {missing, enUS, QStringLiteral("there is no library yet")},
      {missing, ruRU, QStringLiteral("библиотеки еще нет")},
      {lib.file.parent_path() / "junk.sqlite", enUS, QStringLiteral("Results library: ")},
  };
  // Each unreadable case must leave the lists empty after Refresh. A search must then finish with
  // the same note and nothing found, rather than hanging or showing stale rows.
  for (const TCase& c : cases) {
    window = Make(c.file);
    window->SetLanguage(c.lang);
    window->Refresh();
    EXPECT_TRUE(window->Note().contains(c.says)) << window->Note().toStdString();
    EXPECT_EQ(Field<QTableWidget>("LibraryMeters")->rowCount(), 0);
    window->Search();
    ASSERT_TRUE(WaitSearch(*window));
    EXPECT_TRUE(window->Note().contains(c.says)) << window->Note().toStdString();
    EXPECT_TRUE(window->Found().empty());
  }
}

// Just after Search the search is still running on its thread, so Find stays disabled until it
// finishes or is cancelled.
TEST_F(LibraryWindow, ACancelledSearchIsNeverShown) {
  window->Search();
  EXPECT_TRUE(window->Searching());
  EXPECT_FALSE(Field<QPushButton>("LibraryFind")->isEnabled());
  Field<QPushButton>("LibraryCancel")->click();
  // Cancel takes effect at once in the window, without waiting for the thread.
  EXPECT_FALSE(window->Searching());
  EXPECT_EQ(window->Note(), QStringLiteral("The search was cancelled."));
  // Gives the thread time to deliver its late answer. The empty table and the unchanged note show
  // that the answer was dropped.
  Pump(300);  // the thread's answer arrives and is dropped
  EXPECT_EQ(Field<QTableView>("LibraryFound")->model()->rowCount(), 0);
  EXPECT_FALSE(Field<QPushButton>("LibraryOpenInTable")->isEnabled());
  EXPECT_EQ(window->Note(), QStringLiteral("The search was cancelled."));
  // A window closed while a search runs takes no answer either.
  window->Search();
  // Destroying the window mid-search must not let the thread's answer reach it; the pump gives
  // that answer time to arrive.
  window.reset();
  Pump(300);
}

TEST_F(LibraryWindow, OpenInTableHandsOverTheFoundResults) {
  Field<QLineEdit>("LibraryText")->setText("wet");
  window->Search();
  ASSERT_TRUE(WaitSearch(*window));
  Field<QPushButton>("LibraryOpenInTable")->click();
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(opened[0].size(), 2u);
  // Found results keep the library's order, so A005's comment comes before A007's.
  EXPECT_EQ(opened[0][0].Comment, u"wall WET after the flood");
  EXPECT_EQ(opened[0][1].Comment, u"wet corner");
}

TEST_F(LibraryWindow, OpenInTableMovesTheResultsOutOnlyWhenTheyAreTaken) {
  struct TCase {
    const char* name;
    bool taken;
    int rowsAfter;
    const char* note;
  } cases[] = {{"taken: the list lets them go", true, 0, "The found results are open in the table: 8"},
               {"kept (the user kept the table's own): the list stays", false, 8, "Found: 8"}};
  for (const TCase& c : cases) {
    TLibraryWindow::TEnv env;
    env.file = lib.file;
    size_t offered = 0;
    // The callback offers the results by reference. Returning false leaves the vector untouched,
    // and the window keeps listing them; returning true after moving them out empties the window's
    // list.
    env.open = [&](std::vector<TArchResult>& r) {
      offered = r.size();
      if (!c.taken) return false;
      opened.push_back(std::move(r));
      return true;
    };
    window = std::make_unique<TLibraryWindow>(std::move(env), nullptr);
    window->SetLanguage(enUS);
    window->Search();
    ASSERT_TRUE(WaitSearch(*window)) << c.name;
    Field<QPushButton>("LibraryOpenInTable")->click();
    // All eight are offered in both cases; only what happens after the callback differs.
    EXPECT_EQ(offered, 8u) << c.name;
    EXPECT_EQ(Field<QTableView>("LibraryFound")->model()->rowCount(), c.rowsAfter) << c.name;
    EXPECT_EQ(window->Found().size(), size_t(c.rowsAfter)) << c.name;
    EXPECT_EQ(Field<QPushButton>("LibraryOpenInTable")->isEnabled(), !c.taken) << c.name;
    EXPECT_EQ(window->Note(), QString::fromUtf8(c.note)) << c.name;
  }
  // The note follows the language.
  window->SetLanguage(ruRU);
  EXPECT_EQ(window->Note(), QStringLiteral("Найдено: 8"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].size(), 8u);
}

// A library of some thousands of results, searched a few hundred rows at a
// time: the window's bar follows the rows read, and Cancel stops the reading.
class LibraryWindowInChunks : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "library.sqlite";
  // 3000 rows read 100 at a time; the divisions below rely on 3000 dividing evenly by 3 and by 10.
  static constexpr int kRows = 3000, kChunk = 100;
  std::unique_ptr<TLibraryWindow> window;
  TLibrarySearch* search = nullptr;

  void SetUp() override {
    TLibrary lib(OpenSqlite(file, TOpenMode::Create));
    std::vector<TArchResult> a005, a007;
    // Every third row (i % 3 == 0) goes to A007, giving 1000; the other 2000 go to A005. Every
    // tenth row has the comment "wet", giving 300. Rows are a minute apart and alternate between
    // Oak and Pine.
    for (int i = 0; i < kRows; ++i)
      (i % 3 ? a005 : a007)
          .push_back(Moisture(uint16_t(i), At(1) + uint32_t(i) * 60, 150, i % 2 ? "Oak" : "Pine", i % 10 ? u"" : u"wet"));
    lib.Import(From(kA005), a005);
    lib.Import(From(kA007), a007);
    TLibraryWindow::TEnv env;
    env.file = file;
    window = std::make_unique<TLibraryWindow>(std::move(env), nullptr);
    window->SetLanguage(enUS);
    window->show();
    // The search object is reached by its object name so the test can shrink its chunk size and
    // listen to its signals.
    search = window->findChild<TLibrarySearch*>(QStringLiteral("LibrarySearch"));
    ASSERT_TRUE(search);
    search->SetChunkRows(kChunk);
  }
};

TEST_F(LibraryWindowInChunks, TheBarFollowsTheRowsReadOfThoseTheSearchCovers) {
  struct TCase {
    const char* name;
    std::function<void(TLibraryWindow&)> set;
    int covered;  // rows read
    size_t found;
  } cases[] = {
      {"all", [](TLibraryWindow&) {}, kRows, kRows},
      {"one meter", [](TLibraryWindow& w) { Child<QComboBox>(w, "LibraryMeter")->setEditText("A007"); }, kRows / 3,
       kRows / 3},
      {"comment text: every row read, a tenth found",
       [](TLibraryWindow& w) { Child<QLineEdit>(w, "LibraryText")->setText("WET"); }, kRows, kRows / 10},
  };
  for (const TCase& c : cases) {
    c.set(*window);
    std::vector<std::pair<qint64, qint64>> told;
    std::vector<int> bar;
    std::vector<QString> notes;
    auto* busy = Child<QProgressBar>(*window, "LibraryBusy");
    // Records each progress note together with the bar and the note as the window shows them at
    // that moment. A bar with maximum 0 would be a busy indicator with no value, so it is recorded
    // as -1.
    const QMetaObject::Connection watch =
        QObject::connect(search, &TLibrarySearch::Progress, [&](qint64 read, qint64 expected) {
          told.emplace_back(read, expected);
          bar.push_back(busy->maximum() ? busy->value() : -1);
          notes.push_back(window->Note());
        });
    window->Search();
    EXPECT_TRUE(busy->isVisible()) << c.name;
    ASSERT_TRUE(WaitSearch(*window)) << c.name;
    QObject::disconnect(watch);
    // One note per chunk, rounded up: 3000 rows give 30 notes and the A007 search gives 10.
    ASSERT_EQ(told.size(), size_t((c.covered + kChunk - 1) / kChunk)) << c.name;
    for (size_t i = 0; i < told.size(); ++i) {
      // The read count never passes the covered total. For the "all" case, note i is min(3000, (i
      // + 1) * 100) of 3000.
      const qint64 read = std::min<qint64>(c.covered, qint64(i + 1) * kChunk);
      EXPECT_EQ(told[i], std::make_pair(read, qint64(c.covered))) << c.name << " note " << i;
      // The bar runs to 1000. The first "all" note gives 100 * 1000 / 3000 = 33, and the first
      // A007 note gives 100 * 1000 / 1000 = 100.
      EXPECT_EQ(bar[i], int(read * 1000 / c.covered)) << c.name << " note " << i;
    }
    // The count is written in the English locale, with grouping, e.g. "3,000". The text filter
    // still reads every row, so its last note also ends at 3000.
    EXPECT_EQ(notes.back(), QStringLiteral("Searching: %1 of %1 read").arg(QLocale(QLocale::English).toString(c.covered)))
        << c.name;
    EXPECT_EQ(window->Found().size(), c.found) << c.name;
    EXPECT_FALSE(busy->isVisible()) << c.name;
    // This also clears the meter combo's own line edit, so the next case starts from an empty
    // search.
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) e->clear();
  }
}

TEST_F(LibraryWindowInChunks, CancelInTheMiddleStopsTheReadingItself) {
  // Stopped carries the number of rows read when the thread gave up; Finished must never fire for
  // a cancelled search.
  QSignalSpy stopped(search, &TLibrarySearch::Stopped);
  QSignalSpy finished(search, &TLibrarySearch::Finished);
  int notes = 0;
  // Cancel is clicked from inside the first progress note, while the thread is already reading
  // further chunks.
  QMetaObject::Connection watch = QObject::connect(search, &TLibrarySearch::Progress, [&] {
    if (++notes == 1) Child<QPushButton>(*window, "LibraryCancel")->click();
  });
  window->Search();
  ASSERT_TRUE(WaitFor([&] { return stopped.count() == 1; }));
  // The thread runs at most eight notes ahead of the window: it stopped
  // within the next chunks, not at the end.
  const qint64 read = stopped.at(0).at(0).toLongLong();
  EXPECT_GE(read, kChunk);
  EXPECT_LE(read, 9 * kChunk);
  // Only the note that triggered Cancel was counted; later notes still on their way were not
  // delivered to the window.
  EXPECT_EQ(notes, 1) << "progress of a cancelled search was shown";
  EXPECT_EQ(finished.count(), 0);
  EXPECT_FALSE(window->Searching());
  EXPECT_TRUE(window->Found().empty());
  EXPECT_EQ(window->Note(), QStringLiteral("The search was cancelled."));
  EXPECT_TRUE(Child<QPushButton>(*window, "LibraryFind")->isEnabled());
  EXPECT_FALSE(Child<QProgressBar>(*window, "LibraryBusy")->isVisible());

  // A new search started while one runs stops the first in the same way,
  // and only the new one's answer is shown.
  notes = 0;
  // The old connection must go first. Otherwise it would click Cancel on the new search's first
  // note as well.
  QObject::disconnect(watch);
  // A second Search started from within a progress note stops the running one, which gives a
  // second Stopped, and then restarts with the A007 filter.
  watch = QObject::connect(search, &TLibrarySearch::Progress, [&] {
    if (++notes == 1) {
      Child<QComboBox>(*window, "LibraryMeter")->setEditText("A007");
      window->Search();
    }
  });
  window->Search();
  ASSERT_TRUE(WaitFor([&] { return stopped.count() == 2 && !window->Searching(); }));
  EXPECT_LE(stopped.at(1).at(0).toLongLong(), 9 * kChunk);
  // Only the restarted A007 search's answer, 1000 rows, is shown.
  EXPECT_EQ(window->Found().size(), size_t(kRows / 3));
  EXPECT_EQ(window->Note(), QStringLiteral("Found: %1").arg(kRows / 3));
}

// The main window takes the found results as a new document of its own.
class LibraryInMainWindow : public ::testing::Test {
 protected:
  TLibraryFixture lib;
  TMeterWindow w;
  void SetUp() override {
    // The library path must be set before Start, which builds the main window over it.
    w.formEnv.libraryFile = lib.file;
    w.Start();
  }
  TLibraryWindow& Open() {
    w.Action("ActionLibrary")->trigger();
    TLibraryWindow* window = nullptr;
    // The Library window is a top-level widget of its own, found among all of the application's
    // top-level widgets; the last match wins.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* l = qobject_cast<TLibraryWindow*>(top)) window = l;
    if (!window) ADD_FAILURE() << "no Library window";
    return *window;
  }
};

TEST_F(LibraryInMainWindow, OpenInTableMakesAnUnsavedDocumentFromTheLibrary) {
  TLibraryWindow& window = Open();
  EXPECT_TRUE(window.isVisible());
  // A005's six results become the new document, which has no file name and a title marked with an
  // asterisk as unsaved.
  Child<QComboBox>(window, "LibraryMeter")->setEditText("A005");
  window.Search();
  ASSERT_TRUE(WaitSearch(window));
  Child<QPushButton>(window, "LibraryOpenInTable")->click();
  ASSERT_TRUE(FormAccess::DeviceLink(*w.form));
  EXPECT_EQ(FormAccess::DeviceLink(*w.form)->Store().size(), 6u);
  EXPECT_TRUE(FormAccess::CurrentFileName(*w.form).isEmpty());
  EXPECT_EQ(w.form->windowTitle(), QStringLiteral("TARN-2.Connect - из библиотеки*"));
  EXPECT_EQ(w.DataRows(), 6);
  EXPECT_TRUE(w.Status().startsWith(QStringLiteral("Открыто из библиотеки: 6")));

  // Unsaved results held: the question first; Cancel keeps them.
  Child<QComboBox>(window, "LibraryMeter")->setEditText("A007");
  window.Search();
  ASSERT_TRUE(WaitSearch(window));
  // Scripts the next question to be closed, which the main window treats as Cancel, so its six
  // results stay.
  w.env.dialogs.Closed();
  Child<QPushButton>(window, "LibraryOpenInTable")->click();
  EXPECT_EQ(w.env.dialogs.Questions().size(), 1);
  EXPECT_EQ(FormAccess::DeviceLink(*w.form)->Store().size(), 6u);
  // No: the found results replace them.
  w.env.dialogs.No();
  // Scripts a No answer this time, so the unsaved results are discarded and A007's two replace
  // them without any further question.
  Child<QPushButton>(window, "LibraryOpenInTable")->click();
  EXPECT_EQ(FormAccess::DeviceLink(*w.form)->Store().size(), 2u);
  EXPECT_EQ(w.DataRows(), 2);
  EXPECT_TRUE(w.env.dialogs.Unexpected().isEmpty());

  // Saved, the document is its file's.
  const QString saved = w.env.documents.filePath(QStringLiteral("found.tarn2"));
  // Scripts the Save As dialog's answer. Once saved, the title names the file and stays the same
  // when the language changes.
  w.env.dialogs.File(saved);
  w.Action("ActionSaveAs")->trigger();
  EXPECT_EQ(w.form->windowTitle(), QStringLiteral("TARN-2.Connect - found.tarn2"));
  w.form->SetLanguage(enUS);
  EXPECT_EQ(w.form->windowTitle(), QStringLiteral("TARN-2.Connect - found.tarn2"));
}

TEST_F(LibraryInMainWindow, TheWindowsFollowTheMainWindowsLanguageAndTheDryingLogOpensOnASite) {
  TLibraryWindow& window = Open();
  // The main window starts in Russian, and the Library window follows each change of its language.
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Библиотека"));
  w.form->SetLanguage(enUS);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Library"));
  EXPECT_EQ(Child<QPushButton>(window, "LibraryOpenInTable")->text(), QStringLiteral("Open in table"));

  // From the menu: the first site of the library.
  w.Action("ActionDryingLog")->trigger();
  // The drying log is also a top-level window, found the same way as the Library window.
  TDryingLogWindow* log = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* l = qobject_cast<TDryingLogWindow*>(top)) log = l;
  ASSERT_TRUE(log);
  EXPECT_TRUE(log->isVisible());
  EXPECT_EQ(log->windowTitle(), QStringLiteral("Drying log - Лесная"));
  // Two rows, one per point of the site: the room and the cellar.
  EXPECT_EQ(log->Table()->rowCount(), 2);
  w.form->SetLanguage(ruRU);
  EXPECT_EQ(log->windowTitle(), QStringLiteral("Журнал сушки - Лесная"));
  // From the Library window: the site chosen in its list.
  auto* sites = Child<QTableWidget>(window, "LibrarySites");
  log->close();
  // The log window is closed, not destroyed, so the same pointer is shown again once the site
  // chosen in the list is opened.
  sites->setCurrentCell(0, 0);
  Child<QPushButton>(window, "LibraryDryingLog")->click();
  EXPECT_TRUE(log->isVisible());
}

// --- the drying log window --------------------------------------------------------

class DryingLogWindow : public ::testing::Test {
 protected:
  TLibraryFixture lib;
  QTemporaryDir out;
  TScriptedDialogs dialogs;
  std::unique_ptr<TDryingLogWindow> window;
  void SetUp() override {
    TDryingLogWindow::TEnv env;
    env.file = lib.file;
    env.dialogs = &dialogs;
    // Supplies the object and operator that the PDF prints under the site's details.
    env.details = [] {
      TReportDetails d;
      d.Object = u"Квартира 12";
      d.Operator = u"Петров";
      return d;
    };
    window = std::make_unique<TDryingLogWindow>(std::move(env), nullptr);
    auto goals = std::make_shared<TDryingGoals>();
    // Oak gets only an upper goal of 15, which the room row shows as "≤ 15"; the middle slot is
    // left empty as the cellar's point goal leaves it.
    goals->Set({u"Oak", std::nullopt, 15.0});
    window->SetGoals(goals);
    window->SetLanguage(enUS);
    window->ShowSite("Лесная");
  }
  QString Cell(int row, int col) {
    // An empty string stands for a missing cell item as well as an empty one.
    const QTableWidgetItem* item = window->Table()->item(row, col);
    return item ? item->text() : QString();
  }
};

TEST_F(DryingLogWindow, CellsAreTheDaysMeansTintedAndTheReachedDay) {
  QTableWidget* t = window->Table();
  // Goal, March 2, 3 and 5, reached.
  ASSERT_EQ(t->columnCount(), 5);
  EXPECT_EQ(t->horizontalHeaderItem(1)->text(), QStringLiteral("02.03.26"));
  EXPECT_EQ(t->horizontalHeaderItem(3)->text(), QStringLiteral("05.03.26"));
  ASSERT_EQ(t->rowCount(), 2);
  EXPECT_EQ(t->verticalHeaderItem(0)->text(), QStringLiteral("комн. 1"));
  // Marks taken from the table's own verdict texts: index 0 is compared for values within the goal
  // and index 2 for values above it.
  const QString within = QString::fromStdU16String(msg::GoalMarks[0]), above = QString::fromStdU16String(msg::GoalMarks[2]);
  struct TCase {
    int row, col;
    QString text;
  } cases[] = {
      {0, 0, QStringLiteral("≤ 15")},             // the material's goal
      {0, 1, QStringLiteral("24.0 (2) ") + above},  // two readings that day
      {0, 2, QStringLiteral("15.0 ") + within},     // on the bound
      {0, 3, QStringLiteral("12.0 ") + within},
      {0, 4, QStringLiteral("03.03.26")},
      {1, 0, QStringLiteral("≤ 10")},  // the point's own goal
      {1, 1, QStringLiteral("9.0 ") + within},
      {1, 2, QString()},  // not measured that day
      {1, 3, QStringLiteral("11.0 ") + above},
      {1, 4, QStringLiteral("not reached")},
  };
  // The room's March 2 cell shows (25.0 + 23.0) / 2 = 24.0 from two readings, which is above 15.
  // March 3 is exactly 15.0, which counts as within, and is the day reported as reached. The
  // cellar is within on March 2 but above on March 5, and the test expects "not reached".
  for (const TCase& c : cases) EXPECT_EQ(Cell(c.row, c.col), c.text) << c.row << "," << c.col;
  // Tinted as the table's verdicts are.
  EXPECT_NE(t->item(0, 1)->background(), t->item(0, 2)->background());
  EXPECT_EQ(t->item(0, 2)->background(), t->item(1, 1)->background());
  // A series per point, its points the days measured, its goal band.
  const auto& series = window->Plot()->Series();
  ASSERT_EQ(series.size(), 2u);
  // The room was measured on three days and the cellar on two. Each series carries its goal's
  // upper bound.
  EXPECT_EQ(series[0].points.size(), 3u);
  EXPECT_EQ(series[1].points.size(), 2u);
  EXPECT_EQ(series[1].goalMax, 10.0);
  EXPECT_EQ(series[0].goalMax, 15.0);

  // In Russian the cells and goals write the language's decimals alike.
  window->SetLanguage(ruRU);
  // The decimal separator comes from the report's locale, so the expected text matches whatever
  // that locale uses.
  const QString point = report::ReportLocale(ruRU).decimalPoint();
  EXPECT_EQ(Cell(0, 1), QStringLiteral("24") + point + QStringLiteral("0 (2) ") + above);
  EXPECT_EQ(Cell(1, 4), QStringLiteral("не достигнута"));
  // Clearing the material goals leaves the room unjudged, while the cellar keeps the goal stored
  // for its point in the library.
  window->SetGoals(std::make_shared<TDryingGoals>(TDryingGoals{}));
  EXPECT_EQ(Cell(0, 0), QString());  // no goal: not judged
  EXPECT_EQ(Cell(0, 1), QStringLiteral("24") + point + QStringLiteral("0 (2)"));
  EXPECT_EQ(Cell(1, 0), QStringLiteral("≤ 10"));
}

TEST_F(DryingLogWindow, PdfHoldsTheSiteTheDetailsAndTheTable) {
  const QString file = out.filePath(QStringLiteral("log"));
  // The scripted name has no extension; the check below expects ".pdf" to be appended.
  dialogs.File(file);
  ASSERT_TRUE(window->SavePdf());
  QFile pdf(file + QStringLiteral(".pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // A /FontFile entry means the PDF embeds a font program, which the Cyrillic texts need.
  EXPECT_TRUE(bytes.contains("/FontFile"));
  EXPECT_TRUE(window->Note().startsWith(QStringLiteral("The drying log was written: ")));
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QProcess p;
  // pdftotext writes the layout text to standard output ("-") so its lines can be searched. The
  // rest of the test is skipped where the tool is missing.
  p.start(tool, {QStringLiteral("-layout"), pdf.fileName(), QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* want : {"Drying log: Лесная", "Address: ул. Лесная, 5", "Customer: ООО Ромашка", "Квартира 12",
                           "Петров", "комн. 1", "подвал", "24.0 (2)", "03.03.26", "not reached", "Goal reached"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
}

TEST_F(DryingLogWindow, ALibraryWithoutTheSiteShowsTheFirstAndOneWithoutSitesSaysSo) {
  // A site the library does not hold falls back to the library's first site, here Лесная with its
  // two points.
  window->ShowSite("Нет такого");
  EXPECT_EQ(Child<QComboBox>(*window, "DryingLogSite")->currentText(), QStringLiteral("Лесная"));
  EXPECT_EQ(window->Table()->rowCount(), 2);

  TDryingLogWindow::TEnv env;
  // A missing library file: the note says in Russian that there is no library yet, and the PDF
  // button stays disabled because there is no table to print.
  env.file = lib.file.parent_path() / "none.sqlite";
  TDryingLogWindow none(std::move(env), nullptr);
  none.SetLanguage(ruRU);
  none.ShowSite({});
  EXPECT_TRUE(none.Note().contains(QStringLiteral("библиотеки еще нет"))) << none.Note().toStdString();
  EXPECT_FALSE(Child<QPushButton>(none, "DryingLogPdf")->isEnabled());
}

}  // namespace
}  // namespace tarn2::test
