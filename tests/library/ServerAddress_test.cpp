// A server's address from the window's fields, a password added for one run
// and left out wherever the name is shown, and the connection test's
// verdicts on files and on the test server.
#include <gtest/gtest.h>

#include <fstream>

#include "LibraryEngines.h"
#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "library/LibraryProbe.h"
#include "library/ServerAddress.h"

namespace tarn2::test {
namespace {

// The fields are host, port, database, user and extra options. Each of the first four is trimmed
// and put in single quotes, with quote and backslash escaped by a backslash; empty ones are left
// out. The extra options are appended trimmed and unquoted, so o'brien db becomes dbname='o\'brien
// db'.
TEST(ServerAddress, FieldsMakeAQuotedConnectionString) {
  const struct {
    TServerFields fields;
    const char* conninfo;
  } cases[] = {
      {{"db.local", "5432", "tarn2", "anna", ""}, "host='db.local' port='5432' dbname='tarn2' user='anna'"},
      {{" db.local ", "", "tarn2", "", "sslmode=require"}, "host='db.local' dbname='tarn2' sslmode=require"},
      {{"", "", "o'brien db", "x\\y", ""}, "dbname='o\\'brien db' user='x\\\\y'"},
      {{"", "", "", "", "  service=team"}, "service=team"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ServerConnInfo(c.fields), c.conninfo);
}

// Whatever the password holds, the name shown is the one without it.
TEST(ServerAddress, APasswordAddedIsNeverShown) {
  const char* names[] = {
      "host=/tmp user=tarn2 dbname=postgres",
      "host='db.local' dbname='team lib' sslmode=require",
      "postgresql://anna@db.local:5432/tarn2",
      "postgresql://anna@db.local/tarn2?sslmode=require",
  };
  // These passwords hold blanks, quotes, a backslash and the characters that delimit a URI, and
  // all of them must survive quoting in either form of name.
  const char* passwords[] = {"secret", "p w'\\d", "a&b=c?d@e/f:g"};
  for (const char* name : names)
    for (const char* password : passwords) {
      const std::string with = WithPassword(name, password);
      EXPECT_NE(with, name);
      // Stripping the added password must give back the name exactly as it was, character for
      // character.
      EXPECT_EQ(ShownLibraryName(with), name) << with;
    }
  EXPECT_EQ(WithPassword("host=x", ""), "host=x");
}

TEST(ServerAddress, PasswordsWrittenByTheUserAreLeftOutToo) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"host=db password=secret dbname=t", "host=db dbname=t"},
      {"password = 'a b\\' c' host=db", "host=db"},
      {"postgresql://anna:secret@db/t", "postgresql://anna@db/t"},
      {"postgresql://anna:secret@db/t?password=x&sslmode=require", "postgresql://anna@db/t?sslmode=require"},
      {"postgres://db:5432/t", "postgres://db:5432/t"},
      {"/home/anna/password=1/library.sqlite", "/home/anna/password=1/library.sqlite"},
  };
  // Key=value passwords are removed together with their blanks and quoted escapes. URI passwords
  // are removed from the user part and from the query, and the other query options are kept. A
  // file path that holds password= is left as it is.
  for (const auto& c : cases) EXPECT_EQ(ShownLibraryName(c.name), c.shown) << c.name;
}

TEST(LibraryProbe, FilesAreJudgedWithoutBeingMadeOrChanged) {
  TScratch scratch;
  const std::filesystem::path none = scratch.Path() / "new.sqlite";
  // Probing a file that does not exist answers Empty and must not create the file.
  EXPECT_EQ(ProbeLibrary(PathText(none), enUS).Kind, TProbeKind::Empty);
  EXPECT_FALSE(std::filesystem::exists(none));

  const std::filesystem::path made = scratch.Path() / "library.sqlite";
  TLibrary(OpenSqlite(made, TOpenMode::Create));
  // The verdict text follows the language asked for, here Russian.
  const TLibraryProbe found = ProbeLibrary(PathText(made), ruRU);
  EXPECT_EQ(found.Kind, TProbeKind::Library);
  EXPECT_NE(found.Text.find(u"библиотека результатов"), std::u16string::npos);

  const std::filesystem::path other = scratch.Path() / "notes.txt";
  std::ofstream(other) << "not a database at all, just some words long enough to be a header";
  const TLibraryProbe refused = ProbeLibrary(PathText(other), enUS);
  EXPECT_EQ(refused.Kind, TProbeKind::Refused);
  EXPECT_NE(refused.Text.find(u"not a TARN-2 results library"), std::u16string::npos) << ToUtf8(refused.Text);
}

TEST(LibraryProbe, ServersAreJudgedInTheUsersLanguage) {
  RequireEngine(kEngines[1]);
  // A skip or fatal failure inside a helper ends only the helper, so the test has to check and
  // return by itself.
  if (IsSkipped() || HasFatalFailure()) return;
  TScratch scratch;
  // The schema is chosen from the scratch folder, and place is the test server's connection string
  // aimed at that schema.
  const std::string schema = TestSchemas().For(scratch.Path());
  const std::string place = InSchema(TestServer(), schema);
  const struct {
    std::string name;
    TProbeKind kind;
    const char16_t* says;
  } before[] = {
      {place, TProbeKind::Empty, u"the database is empty"},
      {TestServer() + " dbname=no_such_tarn2_db", TProbeKind::Refused, u"no such database"},
      {TestServer() + " user=nobody_here", TProbeKind::Refused, u"refused the user name"},
      {"host=127.0.0.1 port=1 dbname=x connect_timeout=3", TProbeKind::Refused, u"cannot be reached"},
      // libpq reads the quoted password; the trusting test server ignores it.
      {WithPassword(place, "p w'\\d"), TProbeKind::Empty, u"the database is empty"},
  };
  for (const auto& c : before) {
    const TLibraryProbe probe = ProbeLibrary(c.name, enUS);
    EXPECT_EQ(probe.Kind, c.kind) << c.name;
    EXPECT_NE(probe.Text.find(c.says), std::u16string::npos) << ToUtf8(probe.Text);
  }
  // The test wrote nothing: the schema is still empty.
  EXPECT_TRUE(OnTestServer(scratch.Path())->Tables().empty());

  // Once a library is made there, the probe answers Library. Raising its version to 99 turns the
  // verdict into a refusal that names a newer version.
  TLibrary made(OnTestServer(scratch.Path()));
  EXPECT_EQ(ProbeLibrary(place, enUS).Kind, TProbeKind::Library);
  OnTestServer(scratch.Path())->Exec("UPDATE library_info SET value = '99' WHERE name = 'version'");
  const TLibraryProbe newer = ProbeLibrary(place, enUS);
  EXPECT_EQ(newer.Kind, TProbeKind::Refused);
  EXPECT_NE(newer.Text.find(u"newer version"), std::u16string::npos) << ToUtf8(newer.Text);
}

}  // namespace
}  // namespace tarn2::test
