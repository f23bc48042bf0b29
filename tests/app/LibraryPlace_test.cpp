// Where the window keeps its results library: the dialog of Parameters ->
// Library... tests a file or a server off the window's thread and says what
// it found; choosing a place reopens the library there, downloads and the
// Library window follow, the choice is kept (never a password), and
// $TARN2_LIBRARY still wins. The server's cases run against the test server
// ($TARN2_TEST_POSTGRES), as the library's own server tests do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "FakeMeters.h"
#include "app/LibraryPlaceDialog.h"
#include "app/LibrarySearch.h"
#include "app/LibraryWindow.h"
#include "base/AtomicFile.h"
#include "library/LibraryEngines.h"

namespace tarn2::test {
namespace {

// The test server's connection string as the dialog's fields: its
// keyword=value pairs, what has no field of its own in the options line.
TLibraryChoice ServerChoice(const std::string& conninfo, const std::string& schema) {
  TLibraryChoice c;
  c.Kind = TLibraryChoice::TKind::Server;
  size_t from = 0;
  while (from < conninfo.size()) {
    size_t end = conninfo.find(' ', from);
    if (end == std::string::npos) end = conninfo.size();
    const std::string pair = conninfo.substr(from, end - from);
    from = end + 1;
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
    if (key == "host") c.Host = value;
    else if (key == "port") c.Port = value;
    else if (key == "dbname") c.Database = value;
    else if (key == "user") c.User = value;
    else c.Options += (c.Options.empty() ? "" : " ") + pair;
  }
  if (!schema.empty()) c.Options += (c.Options.empty() ? "" : " ") + std::string("options='-csearch_path=") + schema + "'";
  return c;
}

bool ServerMissingHere() {
  RequireEngine(kEngines[1]);
  return ::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure();
}

TLibraryPlaceDialog::TEnv DialogEnv(const std::filesystem::path& folder) {
  TLibraryPlaceDialog::TEnv env;
  env.dataFile = folder / "library.sqlite";
  return env;
}

// Tests what the dialog's fields say and waits for the answer.
QString Tested(TLibraryPlaceDialog& dialog) {
  Child<QPushButton>(dialog, "LibraryTest")->click();
  EXPECT_TRUE(WaitFor([&] { return !dialog.Testing(); }, 20000));
  return dialog.TestText();
}

void Fill(TLibraryPlaceDialog& dialog, const TLibraryChoice& c) {
  Child<QRadioButton>(dialog, c.Kind == TLibraryChoice::TKind::Server ? "LibraryServer"
                              : c.Kind == TLibraryChoice::TKind::File ? "LibraryOtherFile"
                                                                      : "LibraryDataFile")
      ->setChecked(true);
  Child<QLineEdit>(dialog, "LibraryPath")->setText(QString::fromStdString(c.File));
  Child<QLineEdit>(dialog, "LibraryHost")->setText(QString::fromStdString(c.Host));
  Child<QLineEdit>(dialog, "LibraryPort")->setText(QString::fromStdString(c.Port));
  Child<QLineEdit>(dialog, "LibraryDatabase")->setText(QString::fromStdString(c.Database));
  Child<QLineEdit>(dialog, "LibraryUser")->setText(QString::fromStdString(c.User));
  Child<QLineEdit>(dialog, "LibraryOptions")->setText(QString::fromStdString(c.Options));
}

// The files need no server.
TEST(LibraryPlaceDialog, AFileIsTestedAndTheChoiceReadBack) {
  TScratch scratch;
  const std::filesystem::path made = scratch.Path() / "team.sqlite";
  TLibrary(OpenSqlite(made, TOpenMode::Create));
  TLibraryChoice other;
  other.Kind = TLibraryChoice::TKind::File;
  const struct {
    std::filesystem::path file;
    TLang lang;
    const char* says;
  } cases[] = {
      {made, enUS, "Connected: this is a results library"},
      {scratch.Path() / "new.sqlite", enUS, "There is no file yet"},
      {scratch.Path() / "new.sqlite", ruRU, "Файла еще нет"},
      {{}, enUS, "Name the library file."},
  };
  for (const auto& c : cases) {
    TLibraryPlaceDialog dialog(DialogEnv(scratch.Path()), {}, c.lang, nullptr);
    other.File = PathText(c.file);
    Fill(dialog, other);
    EXPECT_TRUE(Tested(dialog).startsWith(QString::fromUtf8(c.says))) << dialog.TestText().toStdString();
    EXPECT_EQ(dialog.Choice(), other);
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "new.sqlite"));
  // OK refuses a file choice without a file and a server without a database.
  for (const char* radio : {"LibraryOtherFile", "LibraryServer"}) {
    TLibraryPlaceDialog dialog(DialogEnv(scratch.Path()), {}, enUS, nullptr);
    Child<QRadioButton>(dialog, radio)->setChecked(true);
    QTimer::singleShot(0, &dialog, [&dialog] {
      dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      QTimer::singleShot(0, &dialog, &QDialog::reject);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected) << radio;
    EXPECT_TRUE(dialog.TestText().startsWith(QStringLiteral("Name the "))) << radio;
  }
}

TEST(LibraryPlaceDialog, AServerIsTestedOffTheWindowsThreadAndSaidInTheLanguage) {
  if (ServerMissingHere()) return;
  TScratch scratch;
  const std::string schema = TestSchemas().For(scratch.Path());
  const TLibraryChoice good = ServerChoice(TestServer(), schema);
  TLibraryChoice unknownDb = good, unknownUser = good, closed;
  unknownDb.Database = "no_such_tarn2_db";
  unknownUser.User = "nobody_here";
  closed.Kind = TLibraryChoice::TKind::Server;
  closed.Host = "127.0.0.1";
  closed.Port = "1";
  closed.Database = "tarn2";
  const struct {
    const char* name;
    TLibraryChoice choice;
    TLang lang;
    TProbeKind kind;
    const char* says;
  } cases[] = {
      {"empty database", good, enUS, TProbeKind::Empty, "Connected: the database is empty"},
      {"empty database", good, ruRU, TProbeKind::Empty, "Соединение установлено: база данных пуста"},
      {"unknown database", unknownDb, enUS, TProbeKind::Refused, "the server has no such database"},
      {"refused user", unknownUser, enUS, TProbeKind::Refused, "the server refused the user name or password"},
      {"closed port", closed, enUS, TProbeKind::Refused, "the database server cannot be reached"},
      {"closed port", closed, ruRU, TProbeKind::Refused, "сервер базы данных недоступен"},
  };
  for (const auto& c : cases) {
    TLibraryPlaceDialog dialog(DialogEnv(scratch.Path()), {}, c.lang, nullptr);
    Fill(dialog, c.choice);
    const QString text = Tested(dialog);
    EXPECT_EQ(dialog.TestKind(), c.kind) << c.name;
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << c.name << ": " << text.toStdString();
    EXPECT_EQ(dialog.Choice(), c.choice) << c.name;
  }
  // Nothing was written by the tests; once a library is there, it is said so.
  EXPECT_TRUE(OnTestServer(scratch.Path())->Tables().empty());
  TLibrary(OnTestServer(scratch.Path()));
  TLibraryPlaceDialog dialog(DialogEnv(scratch.Path()), {}, enUS, nullptr);
  Fill(dialog, good);
  EXPECT_TRUE(Tested(dialog).startsWith(QStringLiteral("Connected: this is a results library")));
}

// A dialog closed while its test waits for a server is gone before the
// answer comes: the answer goes nowhere.
TEST(LibraryPlaceDialog, AnAnswerAfterTheDialogIsGoneIsDropped) {
  TScratch scratch;
  TLibraryChoice other;
  other.Kind = TLibraryChoice::TKind::File;
  other.File = PathText(scratch.Path() / "x.sqlite");
  for (int i = 0; i < 5; ++i) {
    auto dialog = std::make_unique<TLibraryPlaceDialog>(
        DialogEnv(scratch.Path()), TLibraryChoice{}, enUS, nullptr);
    Fill(*dialog, other);
    dialog->Test();
    dialog.reset();
  }
  Pump(200);
}

// The window over a fake meter, with its data folder's library in its
// temporary folder.
struct TPlaceWindow : TMeterWindow {
  std::filesystem::path file;
  TPlaceWindow() {
    file = std::filesystem::path(env.documents.path().toStdString()) / "library.sqlite";
    formEnv.libraryFile = file;
    meters.Add("ttyACM0", 0x0A05, MakeResults(7));
  }
  TWindowLibrary& Library() const { return FormAccess::Library(*form); }
  // Parameters -> Library..., answered by fill; false when no dialog came.
  bool Choose(const std::function<void(TLibraryPlaceDialog&)>& fill) {
    bool came = false;
    QTimer::singleShot(0, form.get(), [&] {
      TLibraryPlaceDialog* dialog = FormAccess::LibraryPlace(*form).Dialog();
      if (!dialog) return;
      came = true;
      fill(*dialog);
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    Action("ActionLibraryPlace")->trigger();
    return came;
  }
  TLibraryWindow* LibraryWindow() const { return FormAccess::LibraryWindows(*form).LibraryWindow(); }
};

TEST(LibraryPlace, ChoosingAServerReopensTheLibraryThereAndTheWindowsFollow) {
  if (ServerMissingHere()) return;
  TScratch scratch;
  const std::string schema = TestSchemas().For(scratch.Path());
  const TLibraryChoice server = ServerChoice(TestServer(), schema);
  TPlaceWindow w;
  w.Start();
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  EXPECT_EQ(w.Library().File(), w.file);
  w.Action("ActionLibrary")->trigger();
  ASSERT_TRUE(w.LibraryWindow());

  ASSERT_TRUE(w.Choose([&](TLibraryPlaceDialog& d) { Fill(d, server); }));
  EXPECT_TRUE(IsServerLibrary(PathText(w.Library().File())));
  EXPECT_TRUE(w.Status().startsWith(QStringLiteral("Библиотека: host="))) << w.Status().toStdString();
  EXPECT_EQ(FormAccess::Config(*w.form).Library, server);
  // The Library window was open: it is open again, on the server.
  ASSERT_TRUE(w.LibraryWindow());
  EXPECT_TRUE(w.LibraryWindow()->isVisible());

  // A download now goes into the server's library.
  w.Action("ActionRead")->trigger();
  ASSERT_TRUE(WaitFor([&] { return w.Status().contains(QStringLiteral("Новых в библиотеке: 7.")); }, 20000))
      << w.Status().toStdString();
  TLibrary onServer(OnTestServer(scratch.Path(), TOpenMode::Existing));
  ASSERT_EQ(onServer.Meters().size(), 1u);
  EXPECT_EQ(onServer.Meters()[0].Results, 7);
  TLibraryWindow& window = *w.LibraryWindow();
  window.Refresh();
  window.Search();
  ASSERT_TRUE(WaitFor([&] { return !window.Searching(); }, 20000));
  EXPECT_EQ(window.Found().size(), 7u) << window.Note().toStdString();

  // Back to the data folder's file: the library is there again.
  ASSERT_TRUE(w.Choose([](TLibraryPlaceDialog& d) { Child<QRadioButton>(d, "LibraryDataFile")->setChecked(true); }));
  EXPECT_EQ(w.Library().File(), w.file);
  ASSERT_TRUE(w.Library().Get());
  EXPECT_EQ(w.Library().Get()->Meters().size(), 1u);  // the download before the change
}

// The choice is kept in the settings and applied at the next start; a
// password never goes into the file; $TARN2_LIBRARY wins over the choice,
// and the dialog says so.
TEST(LibraryPlace, TheChoiceIsKeptAndTheVariableWins) {
  TScratch scratch;
  const std::filesystem::path other = scratch.Path() / "other.sqlite";
  {
    TPlaceWindow w;
    w.Start(false);
    TLibraryChoice file;
    file.Kind = TLibraryChoice::TKind::File;
    file.File = PathText(other);
    FormAccess::LibraryPlace(*w.form).Apply(file, {});
    EXPECT_EQ(w.Library().File(), other);
    TLibraryChoice server = ServerChoice("host=db.example.local dbname=tarn2 user=anna", {});
    FormAccess::LibraryPlace(*w.form).Apply(server, "hunter2");
    EXPECT_EQ(w.Library().Password(), "hunter2");
    EXPECT_NE(PathText(w.Library().OpenName()).find("hunter2"), std::string::npos);
    EXPECT_EQ(w.Library().ShownName().find("hunter2"), std::string::npos);
    FormAccess::LibraryPlace(*w.form).Apply(file, {});
    w.form.reset();
    const QByteArray ini = w.env.ReadConfig();
    EXPECT_TRUE(ini.contains("Place=file")) << ini.toStdString();
    EXPECT_FALSE(ini.contains("hunter2"));
    w.formEnv.libraryFile = w.file;
    w.Start(false);
    EXPECT_EQ(w.Library().File(), other);

    // The variable names the library: the choice is kept but waits.
    w.form.reset();
    const std::filesystem::path named = scratch.Path() / "named.sqlite";
    w.formEnv.libraryFile = named;
    w.formEnv.libraryVariable = PathText(named);
    w.Start(false);
    EXPECT_EQ(w.Library().File(), named);
    // Not while the meter is read: the place is changed between downloads.
    ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
    ASSERT_TRUE(w.Choose([&](TLibraryPlaceDialog& d) {
      EXPECT_TRUE(Child<QLabel>(d, "LibraryVariable")->text().contains(QString::fromStdString(PathText(named))));
      Child<QRadioButton>(d, "LibraryDataFile")->setChecked(true);
    }));
    EXPECT_EQ(w.Library().File(), named);
    EXPECT_EQ(FormAccess::Config(*w.form).Library.Kind, TLibraryChoice::TKind::DataFolder);
  }
}

}  // namespace
}  // namespace tarn2::test
