// The library on a PostgreSQL server: what only a server does, or does its
// own way: connection strings, refusals a user must understand, versions of
// the schema, two people at once, copies.
#include <gtest/gtest.h>

#include "library/Library.h"
#include "library/LibraryEngines.h"
#include "library/LibrarySchema.h"
#include "library/PgConnection.h"
#include "library/PgError.h"

namespace tarn2::test {
namespace {

// A name counts as a server library when it is a postgres or postgresql URI or a key=value
// connection string, with blanks allowed before the key and around the equals sign. Paths stay
// files even when a folder or file name holds an equals sign, and the empty name is a file.
TEST(ServerLibraryName, TellsAServerFromAFile) {
  const std::pair<const char*, bool> cases[] = {
      {"postgresql://anna@db.firm.local/tarn2", true},
      {"postgres://db/tarn2?sslmode=require", true},
      {"service=tarn2", true},
      {"host=db.firm.local dbname=tarn2 sslmode=verify-full", true},
      {"  dbname = tarn2", true},
      {"library.sqlite", false},
      {"/home/anna/library.sqlite", false},
      {"./host=x", false},
      {"C:\\Users\\anna\\lib=1.sqlite", false},
      {"", false},
  };
  for (const auto& [name, server] : cases) EXPECT_EQ(IsServerLibrary(name), server) << name;
}

TEST(ServerLibraryName, ABrokenConnectionStringIsRefusedWithoutQuotingIt) {
  try {
    // The last word has no equals sign, so the string cannot be read. The check after the catch
    // asserts that the message does not repeat the password the string held.
    OpenPostgres("host=x password=secret nonsense", TOpenMode::Create);
    FAIL() << "taken";
  } catch (const EServerError& e) {
    // A build without the engine cannot judge the string at all, so the test is skipped there
    // instead of failed.
    if (e.Fault == TServerFault::NotBuilt) GTEST_SKIP() << kNotBuilt;
    EXPECT_EQ(e.Fault, TServerFault::BadAddress);
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
  }
}

// A build without the server engine (Windows, for now) names a server
// library's problem in both languages instead of treating it as a file.
TEST(ServerLibraryName, ABuildWithoutTheEngineSaysSo) {
  try {
    // The general opener is used here, not OpenPostgres. It must see the server name and report
    // the missing engine instead of trying the name as a file path.
    OpenLibraryDatabase("host=/no-such-folder-for-tarn2 dbname=x", TOpenMode::Create);
    FAIL() << "opened";
  } catch (const EServerError& e) {
    // A build with the engine fails here for some other reason, which this test does not judge.
    if (e.Fault != TServerFault::NotBuilt) GTEST_SKIP() << "this build has the PostgreSQL engine";
    EXPECT_NE(LibraryErrorText(e, enUS).find(u"built without PostgreSQL"), std::u16string::npos);
    EXPECT_NE(LibraryErrorText(e, ruRU).find(u"собрана без PostgreSQL"), std::u16string::npos);
  }
}

class PgLibrary : public testing::Test {
 protected:
  void SetUp() override { RequireEngine(kEngines[1]); }
  // Every call opens a fresh connection to the place on the test server chosen by this test's
  // scratch folder. Several Db() calls in one test therefore reach the same tables. Create is the
  // default mode.
  std::unique_ptr<ISqlConnection> Db(TOpenMode mode = TOpenMode::Create) { return OnTestServer(scratch_.Path(), mode); }
  TScratch scratch_;
};

// DevType is fixed at 1. Only the serial and the download time vary between the meters these tests
// import from.
TImportSource Meter(uint16_t serial, int64_t when) {
  TImportSource s;
  s.Identity.DevType = 1;
  s.Identity.SerialNumber = serial;
  s.When = when;
  return s;
}

// Gives a result with the given number and time, a flags byte of 2 << 1, that is 4, and a material
// name that starts with P.
TArchResult Result(uint32_t datetime, uint16_t num) {
  TArchResult r;
  r.data.Num = num;
  r.data.datetime = datetime;
  r.data.flags = uint8_t(2 << 1);
  r.data.MatName[0] = 'P';
  return r;
}

// Each refusal a user can meet when connecting, told apart and in words.
TEST_F(PgLibrary, ConnectionRefusalsAreToldApart) {
  const std::string server = TestServer();
  struct TCase {
    const char* Name;
    std::string Conninfo;
    TServerFault Fault;
    const char16_t* Says;
  };
  // Each refusal comes from a real attempt: a database the test server lacks, a user it lacks, and
  // a host naming a folder under the temporary directory where no server listens. An unknown user
  // is reported as BadPassword, the server's refusal of the user name.
  const TCase cases[] = {
      {"unknown database", server + " dbname=no_such_library", TServerFault::UnknownDatabase, u"no such database"},
      {"unknown user", server + " user=nobody_here", TServerFault::BadPassword, u"refused the user name"},
      {"no server there", "host=" + testing::TempDir() + "no-server-here user=x", TServerFault::Unreachable,
       u"cannot be reached"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      OpenPostgres(c.Conninfo, TOpenMode::Create);
      ADD_FAILURE() << "connected";
    } catch (const EServerError& e) {
      EXPECT_EQ(e.Fault, c.Fault) << e.what();
      const std::u16string text = LibraryErrorText(e, enUS);
      EXPECT_NE(text.find(c.Says), std::u16string::npos);
      // No message may repeat a connection option such as a password, and each must have a Russian
      // text that names the server.
      EXPECT_EQ(text.find(u"password="), std::u16string::npos);
      EXPECT_NE(LibraryErrorText(e, ruRU).find(u"сервер"), std::u16string::npos);
    }
  }
}

TEST_F(PgLibrary, ADatabaseWithoutALibraryIsMadeOnlyForWriting) {
  try {
    // An empty database is not a library, so opening it as Existing is refused with NoLibrary.
    // Only the default Create mode below lays the schema down.
    Db(TOpenMode::Existing);
    FAIL() << "an empty database opened for reading";
  } catch (const EServerError& e) {
    EXPECT_EQ(e.Fault, TServerFault::NoLibrary);
  }
  TLibrary lib(Db());
  EXPECT_EQ(lib.Version(), kLibraryVersion);
  EXPECT_NO_THROW(TLibrary(Db(TOpenMode::Existing)));
}

TEST_F(PgLibrary, ANewerSchemaIsRefusedAndLeftAsItIs) {
  { TLibrary lib(Db()); }
  // A separate short-lived connection raises the stored version to 9, above kLibraryVersion, as a
  // newer program would leave it.
  Db()->Exec("UPDATE library_info SET value = '9' WHERE name = 'version'");
  try {
    TLibrary lib(Db());
    FAIL() << "a newer library was taken";
  } catch (const ELibraryError& e) {
    EXPECT_EQ(e.Fault, TLibraryFault::Newer);
    EXPECT_EQ(e.Version, 9);
  }
  // Reading the value back shows the refusal wrote nothing: the version is still 9 and was not
  // brought down.
  auto db = Db();
  auto st = db->Prepare("SELECT value FROM library_info WHERE name = 'version'");
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Text(0), "9");
}

TEST_F(PgLibrary, AVersion1LibraryIsUpgradedInOneTransactionAfterACopyIsKept) {
  {
    auto db = Db();
    // SchemaStep(1, ...) yields the version-1 statements in the server's dialect. The rows
    // inserted after them are what a version-1 program would have stored, a comment included.
    for (const std::string& s : SchemaStep(1, db->Dialect())) db->Exec(s);
    db->Exec(
        "INSERT INTO library_info VALUES ('format', 'tarn2-results-library'), ('version', '1');"
        "INSERT INTO meters (serial, model, series, identity, first_seen, last_seen)"
        " VALUES (2053, 'TARN-2', 'A', '\\x00', 1700000000, 1700000000);"
        "INSERT INTO downloads (meter_id, taken_at, operator_name, host, source, new_count, known_count)"
        " VALUES (1, 1700000000, '', 'bench', 'old.tarn2', 2, 0);"
        "INSERT INTO results (meter_id, taken, num, idx, data, flags, mat_name, material, crc, comment, download_id)"
        " VALUES (1, 100, 1, 1001, 125, 60, 'Pine', 'Pine', 0, 'комн. 3', 1),"
        " (1, 200, 2, 1002, 130, 60, 'Pine', 'Pine', 0, '', 1)");
  }
  // Opening in the default Create mode finds version 1, keeps a copy whose name holds _v1_bak, and
  // upgrades the library.
  TLibrary lib(Db());
  EXPECT_EQ(lib.MigratedFrom(), 1);
  EXPECT_NE(lib.KeptCopy().find("_v1_bak"), std::string::npos) << lib.KeptCopy();
  const std::vector<TLibraryResult> rows = lib.Query({});
  ASSERT_EQ(rows.size(), 2u);
  // rows[1] is the result taken at 100, so the query lists the later result first. Its old comment
  // starts a history dated at its download's taken_at, 1700000000.
  EXPECT_EQ(lib.CommentHistory(rows[1].Id), (std::vector<TCommentChange>{{1700000000, u"комн. 3"}}));
  EXPECT_EQ(lib.Check(enUS), std::vector<std::u16string>{});
  // The results get new ids on the server as on the file: the next import
  // goes on after them.
  EXPECT_EQ(lib.Import(Meter(2053, 1800000000), {Result(300, 3)}).New, 1);
}

TEST_F(PgLibrary, ABackupToAFileIsRefusedWithWhatToUseInstead) {
  TLibrary lib(Db());
  try {
    lib.Backup(scratch_.Path() / "copy.sqlite");
    FAIL() << "backed up";
  } catch (const EServerError& e) {
    EXPECT_EQ(e.Fault, TServerFault::BackupOnServer);
    EXPECT_NE(LibraryErrorText(e, enUS).find(u"pg_dump"), std::u16string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(scratch_.Path() / "copy.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(scratch_.Path() / "copy.sqlite.part"));
}

TEST_F(PgLibrary, AReadOnlyConnectionSearchesAndRefusesChanges) {
  { TLibrary(Db()).Import(Meter(7, 1000), {Result(100, 1)}); }
  TLibrary lib(Db(TOpenMode::ReadOnly));
  EXPECT_TRUE(lib.ReadOnly());
  EXPECT_EQ(lib.Query({}).size(), 1u);
  EXPECT_THROW(lib.Import(Meter(7, 2000), {Result(200, 1)}), ELibraryError);
}

// Two people edit one comment, their clocks apart: the last edit is the
// comment, both are in its history, and check finds nothing wrong.
TEST_F(PgLibrary, ACommentEditedByTwoKeepsTheLastAndBoth) {
  TLibrary anna(Db());
  // Two libraries on two connections to the same place stand for two users. boris sees anna's
  // import at once.
  TLibrary boris(Db());
  anna.Import(Meter(7, 1000), {Result(100, 1)});
  const int64_t id = boris.Query({})[0].Id;
  anna.SetComment(id, u"сыро", 5000);   // her clock runs ahead
  boris.SetComment(id, u"сухо", 4000);  // written after hers
  // The comment is the one written last, boris's, even though anna's stated time of 5000 is later
  // than his 4000.
  EXPECT_EQ(anna.Query({})[0].Result.Comment, u"сухо");
  std::vector<std::u16string> history;
  for (const TCommentChange& c : boris.CommentHistory(id)) history.push_back(c.Text);
  EXPECT_EQ(history.size(), 2u);
  EXPECT_EQ(history.back(), u"сухо");
  EXPECT_EQ(anna.Check(enUS), std::vector<std::u16string>{});
}

}  // namespace
}  // namespace tarn2::test
