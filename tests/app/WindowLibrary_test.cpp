// The window's results library: every whole download goes in and the
// status says how many results were new to it; a part of a download never
// does; archive files are imported one by one, a bad one said and the
// others still taken; a library that cannot be opened leaves the window
// working with its meters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "FakeMeters.h"
#include "app/ConnectDownloads.h"
#include "app/ImportCommands.h"
#include "app/PlaceCommands.h"
#include "app/PlaceDialog.h"
#include "library/Library.h"
#include "library/SqliteConnection.h"
#include "ui/StringGridView.h"

namespace tarn2::test {
namespace {

const QString kReadRu = QStringLiteral("Архив прочитан");

// The window over fake meters, with a library in its temporary folder.
struct TLibraryWindow : TMeterWindow {
  std::filesystem::path file;

  TLibraryWindow() {
    file = std::filesystem::path(env.documents.path().toStdString()) / "library" / "library.sqlite";
    formEnv.libraryFile = file;
  }
  // Read beside the window, as another program would.
  std::unique_ptr<TLibrary> Open() const { return std::make_unique<TLibrary>(OpenSqlite(file, TOpenMode::Existing)); }
  int64_t Results() const {
    if (!std::filesystem::exists(file)) return 0;
    int64_t n = 0;
    for (const TMeterRow& m : Open()->Meters()) n += m.Results;
    return n;
  }
  size_t Downloads() const { return std::filesystem::exists(file) ? Open()->Downloads().size() : 0; }
  bool WaitStatusEnd(const QString& end) {
    return WaitFor([&] { return Status().endsWith(end); });
  }
  QString Save(const QString& name) {
    const QString path = env.documents.path() + QLatin1Char('/') + name;
    FormAccess::DeviceLink(*form)->SaveToFile(path.toStdString());
    return path;
  }
};

// A file of three moisture results of another meter, saved by a window without
// a library; it lives as long as the window's folder.
struct TOtherMeterFile {
  TLibraryWindow w;
  QString path;
  explicit TOtherMeterFile(const char* name) {
    w.formEnv.libraryFile.clear();
    w.meters.Add("ttyACM9", 0x0999, MakeResults(3, {0}, 1, 900000000));
    w.Start(false);
    EXPECT_TRUE(w.WaitStatus(kReadRu));
    path = w.Save(QString::fromLatin1(name));
  }
};

TEST(WindowLibrary, WholeDownloadsGoInAndTheStatusSaysHowManyWereNew) {
  const struct {
    int lang;
    const char* firstEnd;
    const char* againEnd;
  } cases[] = {
      {0, "новых результатов. Новых в библиотеке: 12.", "Новых в библиотеке: 0."},
      {1, "new results. New to the library: 12.", "New to the library: 0."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    TLibraryWindow w;
    w.env.WriteConfig(QByteArray("[Settings]\r\nLanguage=") + QByteArray::number(c.lang) + "\r\n");
    w.meters.Add("ttyACM0", 0x0805, MakeResults(12, {0, 1}));
    w.Start();
    ASSERT_TRUE(w.WaitStatusEnd(QString::fromUtf8(c.firstEnd))) << w.Status().toStdString();
    EXPECT_EQ(w.Results(), 12);
    EXPECT_EQ(w.DataRows(), 6);  // the moisture tab: the table is as without a library

    // The same meter read again: all of it is known.
    w.Action("ActionRead")->trigger();
    ASSERT_TRUE(w.WaitStatusEnd(QString::fromUtf8(c.againEnd))) << w.Status().toStdString();
    EXPECT_EQ(w.Results(), 12);
    ASSERT_EQ(w.Downloads(), 2u);
    const std::vector<TDownloadRow> downloads = w.Open()->Downloads();
    for (const TDownloadRow& d : downloads) {
      EXPECT_EQ(d.Serial, 0x0805);
      EXPECT_EQ(d.Source, "ttyACM0");
    }
    EXPECT_TRUE(w.env.dialogs.Errors().isEmpty());
  }
}

// Cancelled, or the meter pulled out half way: what arrived stays in the
// table, and the library waits for the meter to be read whole.
TEST(WindowLibrary, APartOfADownloadAddsNothing) {
  for (const bool pull : {false, true}) {
    SCOPED_TRACE(pull ? "pulled out" : "cancelled");
    TLibraryWindow w;
    auto m = w.meters.Add("ttyACM0", 0x0805, MakeResults(10));
    m->sim->SetRecordsPerChunk(2);
    m->repliesLeft = 5;  // the probe, the identity, the start and two chunks
    w.Start();
    ASSERT_TRUE(WaitFor([&] { return m->repliesLeft == 0; }));
    Pump(50);
    if (pull) {
      w.meters.Unplug("ttyACM0");
      ASSERT_TRUE(w.WaitStatus(QStringLiteral("Прибор отключен"))) << w.Status().toStdString();
    } else {
      QTest::mouseClick(Child<QToolButton>(*w.form, "ProgressCancel"), Qt::LeftButton);
      ASSERT_TRUE(w.WaitStatus(QStringLiteral("Чтение прервано"))) << w.Status().toStdString();
    }
    Pump(100);
    EXPECT_GT(w.DataRows(), 0);
    EXPECT_FALSE(w.Status().contains(QStringLiteral("библиотек")));
    EXPECT_EQ(w.Results(), 0);
    EXPECT_EQ(w.Downloads(), 0u);

    // Read whole later: all of it is new.
    m->repliesLeft = -1;
    if (pull) {
      w.meters.Plug("ttyACM0");
      ASSERT_TRUE(w.WaitStatus(QStringLiteral("Прибор снова подключен"))) << w.Status().toStdString();
    }
    w.Action("ActionRead")->trigger();
    ASSERT_TRUE(w.WaitStatusEnd(QStringLiteral("Новых в библиотеке: 10."))) << w.Status().toStdString();
    EXPECT_EQ(w.Results(), 10);
  }
}

// A file that is no library, at the library's place: the window downloads
// and shows the meter as ever, says why once in full and leaves the file
// as it was.
TEST(WindowLibrary, AForeignFileIsRefusedAndTheWindowGoesOn) {
  TLibraryWindow w;
  std::filesystem::create_directories(w.file.parent_path());
  const QByteArray foreign("name;notes\nnot a library\n");
  {
    QFile f(QString::fromStdString(w.file.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(foreign);
  }
  w.meters.Add("ttyACM0", 0x0805, MakeResults(4));
  w.Start();
  ASSERT_TRUE(w.WaitStatus(kReadRu));
  ASSERT_TRUE(WaitFor([&] { return w.Status().contains(QStringLiteral("не записаны в библиотеку")); }))
      << w.Status().toStdString();
  EXPECT_TRUE(w.Status().contains(QStringLiteral("это не библиотека результатов ТАРН-2"))) << w.Status().toStdString();
  EXPECT_EQ(w.DataRows(), 4);
  w.Action("ActionRead")->trigger();
  ASSERT_TRUE(w.WaitStatus(kReadRu));
  EXPECT_EQ(w.DataRows(), 4);
  EXPECT_TRUE(w.env.dialogs.Errors().isEmpty());
  QFile f(QString::fromStdString(w.file.string()));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), foreign);
}

// Three files, the middle one bad: the other two go in, each whole, what
// the library holds already is counted as known, and the bad one is named
// in a box with its reason.
TEST(WindowLibrary, ImportTakesTheGoodFilesAndNamesTheBadOne) {
  const TOtherMeterFile other("b.tarn2");
  const QString b = other.path;

  TLibraryWindow w;
  w.meters.Add("ttyACM0", 0x0805, MakeResults(5));
  w.Start();
  ASSERT_TRUE(w.WaitStatusEnd(QStringLiteral("Новых в библиотеке: 5.")));
  const QString a = w.Save(QStringLiteral("a.tarn2"));
  const QString bad = w.env.documents.path() + QStringLiteral("/bad.tarn2");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("TARN2 but nothing more");
  }
  QFile aFile(a);
  ASSERT_TRUE(aFile.open(QIODevice::ReadOnly));
  const QByteArray aBytes = aFile.readAll();
  aFile.close();

  w.form->findChild<TImportCommands*>()->ImportFiles({a, bad, b});
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Импорт в библиотеку: "))) << w.Status().toStdString();
  EXPECT_EQ(w.Status(), QStringLiteral("Импорт в библиотеку: файлов 2 из 3, новых 3, уже известных 5."));
  ASSERT_EQ(w.env.dialogs.Errors().size(), 1);
  const QString error = w.env.dialogs.Errors()[0];
  EXPECT_TRUE(error.startsWith(QStringLiteral("Эти файлы не попали в библиотеку:"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("bad.tarn2: "))) << error.toStdString();
  EXPECT_FALSE(error.contains(QStringLiteral("a.tarn2"))) << error.toStdString();
  EXPECT_EQ(w.Results(), 8);
  EXPECT_EQ(w.Downloads(), 3u);  // the download and two files
  EXPECT_TRUE(w.ProgressBarLoad()->isHidden());
  ASSERT_TRUE(aFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(aFile.readAll(), aBytes);  // the files stay as they were

  // Through the menu with one file chosen, the second time: all known.
  w.env.dialogs.File(b);
  w.Action("ActionImportLibrary")->trigger();
  ASSERT_TRUE(WaitFor([&] { return w.Status().contains(QStringLiteral(" из 1,")); })) << w.Status().toStdString();
  EXPECT_EQ(w.Status(), QStringLiteral("Импорт в библиотеку: файлов 1 из 1, новых 0, уже известных 3."));
  EXPECT_EQ(w.Results(), 8);

  // Cancel before the first file: none goes in, and the bar goes.
  auto* imports = w.form->findChild<TImportCommands*>();
  imports->ImportFiles({a, b});
  EXPECT_TRUE(imports->Running());
  EXPECT_FALSE(w.ProgressBarLoad()->isHidden());
  QTest::mouseClick(Child<QToolButton>(*w.form, "ProgressCancel"), Qt::LeftButton);
  EXPECT_FALSE(imports->Running());
  EXPECT_EQ(w.Status(), QStringLiteral("Импорт в библиотеку отменен: файлов 0 из 2, новых 0, уже известных 0."));
  Pump(50);
  EXPECT_TRUE(w.ProgressBarLoad()->isHidden());
  EXPECT_EQ(w.Downloads(), 4u);  // as before
}

// Placing a selection: the results go to the site and point, those from a
// file the library did not hold yet go in first, and the table's columns
// and the filter show the places.
TEST(WindowLibrary, AssignedResultsShowInTheColumnsAndTheFilter) {
  TLibraryWindow w;
  w.meters.Add("ttyACM0", 0x0805, MakeResults(6));
  w.Start();
  ASSERT_TRUE(w.WaitStatusEnd(QStringLiteral("Новых в библиотеке: 6.")));
  TStringGridView* grid = w.BasicGrid();
  const int cols = grid->ColCount();
  grid->SetSelection({0, 1, cols - 1, 3});
  auto* placing = w.form->findChild<TPlaceCommands*>();
  ASSERT_TRUE(placing->AssignSelection(QStringLiteral("Лесная"), QStringLiteral("комн. 3")));
  EXPECT_EQ(w.Status(), QStringLiteral("Привязано результатов: 3 (Лесная, комн. 3)."));
  grid->SetSelection({0, 4, cols - 1, 4});
  ASSERT_TRUE(placing->AssignSelection(QStringLiteral("Лесная"), QStringLiteral("кухня")));
  TLibraryQuery q;
  q.Site = "Лесная";
  EXPECT_EQ(w.Open()->Query(q).size(), 4u);
  q.Point = "комн. 3";
  EXPECT_EQ(w.Open()->Query(q).size(), 3u);

  // The columns, off until switched on, after the results' own.
  EXPECT_EQ(grid->ColCount(), cols);
  w.Action("ActionPlaceColumns")->trigger();
  ASSERT_EQ(grid->ColCount(), cols + 2);
  EXPECT_EQ(grid->Cell(cols, 0), u"Объект");
  EXPECT_EQ(grid->Cell(cols + 1, 0), u"Точка");
  const std::u16string placed[][2] = {{u"Лесная", u"комн. 3"},
                                      {u"Лесная", u"комн. 3"},
                                      {u"Лесная", u"комн. 3"},
                                      {u"Лесная", u"кухня"},
                                      {u"", u""},
                                      {u"", u""}};
  for (int row = 1; row <= 6; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(grid->Cell(cols, row), placed[row - 1][0]);
    EXPECT_EQ(grid->Cell(cols + 1, row), placed[row - 1][1]);
  }

  // The filter: the site, then one of its points, then all again.
  auto* place = Child<QComboBox>(*w.form, "FilterPlace");
  ASSERT_FALSE(place->isHidden());
  QStringList items;
  for (int i = 1; i < place->count(); ++i) items << place->itemText(i);
  EXPECT_EQ(items, (QStringList{QStringLiteral("Лесная"), QStringLiteral("    комн. 3"), QStringLiteral("    кухня")}));
  const struct {
    int item;
    int rows;
  } filters[] = {{1, 4}, {2, 3}, {3, 1}, {0, 6}};
  for (const auto& f : filters) {
    SCOPED_TRACE(f.item);
    place->setCurrentIndex(f.item);
    EXPECT_EQ(w.DataRows(), f.rows);
  }
  w.Action("ActionPlaceColumns")->trigger();
  EXPECT_EQ(grid->ColCount(), cols);
}

// A file of another meter, never downloaded here: its results go into the
// library as they are placed, by the dialog.
TEST(WindowLibrary, AssigningResultsOfAFileBringsThemIn) {
  const TOtherMeterFile other("other.tarn2");
  const QString file = other.path;

  TLibraryWindow w;
  w.Start();
  w.env.dialogs.File(file);
  w.Action("ActionOpen")->trigger();
  ASSERT_EQ(w.DataRows(), 3);
  TStringGridView* grid = w.BasicGrid();
  grid->SetSelection({0, 1, grid->ColCount() - 1, 2});
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TPlaceDialog*>(QApplication::activeModalWidget());
    if (dialog) dialog->Choose(QStringLiteral("Склад"), QStringLiteral("пол"));
  });
  w.Action("ActionAssignPlace")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Привязано результатов: 2 (Склад, пол)."));
  EXPECT_EQ(w.Results(), 2);
  TLibraryQuery q;
  q.Site = "Склад";
  const std::vector<TLibraryResult> found = w.Open()->Query(q);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Serial, 0x0999);
}

// With "Download on connect", meters plugged in while the window holds
// another's results go into the library one after another, each with its
// own status line; the window keeps what it shows. Off, they are only listed.
TEST(WindowLibrary, DownloadOnConnectReadsPluggedMetersIntoTheLibrary) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    TLibraryWindow w;
    w.env.WriteConfig(on ? "[Settings]\nLanguage=0\nDownloadOnConnect=1\n" : "[Settings]\nLanguage=0\n");
    w.Start();
    EXPECT_EQ(w.Action("ActionDownloadOnConnect")->isChecked(), on);
    QStringList lines;
    QObject::connect(w.form->findChild<TConnectDownloads*>(), &TConnectDownloads::Finished,
                     [&](const QString& line) { lines << line; });
    // The first into the empty window, as ever.
    w.meters.Add("ttyACM0", 0x0805, MakeResults(5));
    ASSERT_TRUE(w.WaitStatusEnd(QStringLiteral("Новых в библиотеке: 5."))) << w.Status().toStdString();
    const QString title = w.form->windowTitle();
    w.meters.Add("ttyACM1", 0x0806, MakeResults(3, {0}, 1, 800000000));
    w.meters.Add("ttyACM2", 0x0807, MakeResults(4, {0, 1}, 1, 810000000));
    if (on) {
      ASSERT_TRUE(WaitFor([&] { return lines.size() == 2; }, 10000)) << lines.join(u'|').toStdString();
      lines.sort();
      EXPECT_EQ(lines[0],
                TFakeMeters::Title(0x0806) + QStringLiteral(": прочитано результатов: 3. Новых в библиотеке: 3."));
      EXPECT_EQ(lines[1],
                TFakeMeters::Title(0x0807) + QStringLiteral(": прочитано результатов: 4. Новых в библиотеке: 4."));
      EXPECT_EQ(w.Results(), 12);
    } else {
      ASSERT_TRUE(WaitFor([&] { return w.sDevSelectBox()->count() == 3; }));
      Pump(500);
      EXPECT_TRUE(lines.isEmpty());
      EXPECT_EQ(w.Results(), 5);
    }
    EXPECT_EQ(w.DataRows(), 5);
    EXPECT_EQ(w.form->windowTitle(), title);
    EXPECT_TRUE(w.env.dialogs.Unexpected().isEmpty());
    // Kept with the other settings.
    w.Action("ActionDownloadOnConnect")->trigger();
    w.form.reset();
    EXPECT_EQ(w.env.ReadConfig().contains("DownloadOnConnect=1"), !on) << w.env.ReadConfig().toStdString();
  }
}

// A meter pulled out while it is read on connect leaves nothing in the
// library, says so on its line, and the next meter is read all the same.
TEST(WindowLibrary, AMeterPulledOutDuringDownloadOnConnectAddsNothing) {
  TLibraryWindow w;
  w.env.WriteConfig("[Settings]\nLanguage=0\nDownloadOnConnect=1\n");
  w.Start();
  QStringList lines;
  QObject::connect(w.form->findChild<TConnectDownloads*>(), &TConnectDownloads::Finished,
                   [&](const QString& line) { lines << line; });
  w.meters.Add("ttyACM0", 0x0805, MakeResults(2));
  ASSERT_TRUE(w.WaitStatusEnd(QStringLiteral("Новых в библиотеке: 2.")));
  auto b = w.meters.Add("ttyACM1", 0x0806, MakeResults(10, {0}, 1, 800000000));
  b->sim->SetRecordsPerChunk(2);
  b->repliesLeft = 5;  // the probe, the identity, the start and two chunks
  ASSERT_TRUE(WaitFor([&] { return b->repliesLeft == 0; }, 8000));
  w.meters.Add("ttyACM2", 0x0807, MakeResults(4, {0}, 1, 810000000));
  Pump(100);
  w.meters.Unplug("ttyACM1");
  ASSERT_TRUE(WaitFor([&] { return lines.size() == 2; }, 10000)) << lines.join(u'|').toStdString();
  EXPECT_EQ(lines[0],
            TFakeMeters::Title(0x0806) + QStringLiteral(": чтение не завершено, в библиотеку ничего не записано."));
  EXPECT_EQ(lines[1],
            TFakeMeters::Title(0x0807) + QStringLiteral(": прочитано результатов: 4. Новых в библиотеке: 4."));
  EXPECT_EQ(w.Results(), 6);
  EXPECT_EQ(w.DataRows(), 2);
}

// Meters plugged in before the window starts count as plugged in: the first
// fills the window, the others go into the library.
TEST(WindowLibrary, DownloadOnConnectTakesTheMetersFoundAtStart) {
  TLibraryWindow w;
  w.env.WriteConfig("[Settings]\nLanguage=0\nDownloadOnConnect=1\n");
  w.meters.Add("ttyACM0", 0x0805, MakeResults(2));
  w.meters.Add("ttyACM1", 0x0806, MakeResults(3, {0}, 1, 800000000));
  w.Start();
  ASSERT_TRUE(WaitFor([&] { return w.Results() == 5; }, 10000)) << w.Status().toStdString();
  EXPECT_EQ(w.DataRows(), 2);
  EXPECT_EQ(w.Downloads(), 2u);                    // the window's meter once
  EXPECT_EQ(w.meters.Meter("ttyACM0")->opens, 2);  // probed, then connected by the window
}

}  // namespace
}  // namespace tarn2::test
