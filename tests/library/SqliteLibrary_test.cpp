// The library in a SQLite file: versions of the schema, files that are no
// library, read-only and locked libraries, copies while in use.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

#include "library/Library.h"
#include "library/LibraryEngines.h"
#include "library/LibraryTexts.h"

namespace tarn2::test {
namespace {

// Reads the whole file in binary mode, so the byte-for-byte comparisons below see every byte.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Runs the version-1 fixture's SQL on a new file through a bare connection, then opens the file as
// a library. Opening upgrades it, so the library returned is already upgraded.
std::unique_ptr<TLibrary> MakeV1(const std::filesystem::path& file) {
  OpenSqlite(file, TOpenMode::Create)->Exec(ReadAll(std::filesystem::path(TARN2_LIBRARY_FIXTURES) / "library_v1.sql"));
  return std::make_unique<TLibrary>(OpenSqlite(file, TOpenMode::Existing));
}

// Every import in this file carries the same download time, 1800000000.
TImportSource Meter(uint16_t serial) {
  TImportSource s;
  s.Identity.DevType = 1;
  s.Identity.SerialNumber = serial;
  s.When = 1800000000;
  return s;
}

class SqliteLibrary : public testing::Test {
 protected:
  std::filesystem::path File() const { return scratch_.Path() / "library.sqlite"; }
  TScratch scratch_;
};

TEST_F(SqliteLibrary, AVersion1LibraryIsUpgradedAfterACopyIsKept) {
  auto lib = MakeV1(File());
  EXPECT_EQ(lib->MigratedFrom(), 1);
  ASSERT_FALSE(lib->KeptCopy().empty());
  // The copy is the library as it was: version 1, no sites.
  {
    auto kept = OpenSqlite(std::filesystem::path(lib->KeptCopy()), TOpenMode::ReadOnly);
    auto st = kept->Prepare("SELECT value FROM library_info WHERE name = 'version'");
    ASSERT_TRUE(st->Step());
    EXPECT_EQ(st->Text(0), "1");
    const std::vector<std::string> tables = kept->Tables();
    EXPECT_EQ(std::count(tables.begin(), tables.end(), "sites"), 0);
  }
  const std::vector<TLibraryResult> rows = lib->Query({});
  ASSERT_EQ(rows.size(), 3u);
  // The comment it held begins its history with the download that brought it.
  TLibraryQuery q;
  q.Text = u"комн";
  const std::vector<TLibraryResult> commented = lib->Query(q);
  ASSERT_EQ(commented.size(), 1u);
  EXPECT_EQ(lib->CommentHistory(commented[0].Id), (std::vector<TCommentChange>{{1700000000, u"комн. 3"}}));
  EXPECT_EQ(lib->Check(enUS), std::vector<std::u16string>{});
  // What it held is known; places can be set now.
  TArchResult known;
  known.data.datetime = 100;
  known.data.Num = 1;
  // The serial (1 << 11) | 5 is 2053, shown as A005. With time 100 and number 1 this result
  // matches one the fixture holds, so the import counts it as known instead of new.
  EXPECT_EQ(lib->Import(Meter((1 << 11) | 5), {known}).Known, 1);
  // The version-1 copy had no sites table. Assigning a result to a site and place works after the
  // upgrade and reports one result changed.
  EXPECT_EQ(lib->Assign("site", "p", {rows[0].Id}), 1);

  // Opened again: nothing more to upgrade.
  lib.reset();
  TLibrary again(OpenSqlite(File(), TOpenMode::Existing));
  // A second open finds nothing left to upgrade, so MigratedFrom is 0.
  EXPECT_EQ(again.MigratedFrom(), 0);
}

// Each is refused, and the file stays byte for byte as it was.
TEST_F(SqliteLibrary, WhatIsNoLibraryOfOursIsRefusedUnchanged) {
  struct TCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    TLibraryFault fault;
  };
  const TCase cases[] = {
      {"text file", [](const auto& f) { WriteAll(f, std::string(5000, 'x')); }, TLibraryFault::NotALibrary},
      {"archive file", [](const auto& f) { WriteAll(f, std::string(60, '\0') + "junk"); }, TLibraryFault::NotALibrary},
      {"another program's database",
       [](const auto& f) { OpenSqlite(f, TOpenMode::Create)->Exec("CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('x')"); },
       TLibraryFault::NotALibrary},
      {"a newer library",
       [](const auto& f) {
         { TLibrary lib(OpenSqlite(f, TOpenMode::Create)); }
         OpenSqlite(f, TOpenMode::Existing)->Exec("UPDATE library_info SET value = '3' WHERE name = 'version'");
       },
       TLibraryFault::Newer},
      {"a library of another format",
       [](const auto& f) {
         { TLibrary lib(OpenSqlite(f, TOpenMode::Create)); }
         OpenSqlite(f, TOpenMode::Existing)->Exec("UPDATE library_info SET value = 'other' WHERE name = 'format'");
       },
       TLibraryFault::NotALibrary},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TScratch scratch;
    const std::filesystem::path file = scratch.Path() / "library.sqlite";
    c.make(file);
    // The file's bytes and the folder's entry count are taken before the open. Neither a rewrite
    // nor a copy or journal left behind can then pass unseen.
    const std::string before = ReadAll(file);
    const auto filesBefore = std::distance(std::filesystem::directory_iterator(scratch.Path()), {});
    try {
      TLibrary lib(OpenSqlite(file, TOpenMode::Existing));
      ADD_FAILURE() << "taken as a library";
    } catch (const ELibraryError& e) {
      EXPECT_EQ(e.Fault, c.fault);
      if (c.fault == TLibraryFault::Newer) {
        EXPECT_EQ(e.Version, 3);
        // A newer library names its version in the message.
        EXPECT_NE(LibraryErrorText(e, enUS).find(u"schema version 3"), std::u16string::npos);
      }
    }
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), filesBefore);
  }
}

TEST_F(SqliteLibrary, AReadOnlyLibrarySearchesAndSaysWhyItCannotWrite) {
  {
    TLibrary lib(OpenSqlite(File(), TOpenMode::Create));
    TArchResult r;
    r.data.datetime = 5;
    lib.Import(Meter(7), {r});
  }
  TLibrary lib(OpenSqlite(File(), TOpenMode::ReadOnly));
  EXPECT_TRUE(lib.ReadOnly());
  EXPECT_EQ(lib.Query({}).size(), 1u);
  try {
    // Even an empty import is refused with the ReadOnly fault.
    lib.Import(Meter(7), {});
    FAIL() << "wrote to a read-only library";
  } catch (const ELibraryError& e) {
    EXPECT_EQ(e.Fault, TLibraryFault::ReadOnly);
    EXPECT_NE(LibraryErrorText(e, ruRU).find(u"только для чтения"), std::u16string::npos);
  }
  EXPECT_THROW(lib.Assign("s", "p", {1}), ELibraryError);
  // An older library cannot be upgraded where it may not be written.
  TScratch old;
  // MakeV1 upgrades what it makes. So the file is removed and the fixture SQL is run again through
  // a bare connection, which leaves a library still at version 1.
  MakeV1(old.Path() / "v1.sqlite").reset();
  std::filesystem::remove(old.Path() / "v1.sqlite");
  OpenSqlite(old.Path() / "v1.sqlite", TOpenMode::Create)
      ->Exec(ReadAll(std::filesystem::path(TARN2_LIBRARY_FIXTURES) / "library_v1.sql"));
  try {
    // Opening that version-1 file read-only must fail with OldReadOnly, since the upgrade would
    // have to write.
    TLibrary v1(OpenSqlite(old.Path() / "v1.sqlite", TOpenMode::ReadOnly));
    FAIL() << "an old read-only library was opened";
  } catch (const ELibraryError& e) {
    EXPECT_EQ(e.Fault, TLibraryFault::OldReadOnly);
  }
}

TEST_F(SqliteLibrary, AFileWithoutWritePermissionOpensReadOnly) {
  // Where files lack mode bits, or this user may write into read-only folders anyway, removing
  // write permission proves nothing, so the test is skipped.
  if (!FilesHaveModeBits() || WritesIntoReadOnlyFolders()) GTEST_SKIP() << "the system lets this user write anyway";
  { TLibrary lib(OpenSqlite(File(), TOpenMode::Create)); }
  std::filesystem::permissions(File(), std::filesystem::perms::owner_read);
  // Opening in Existing mode a file the owner may only read gives a read-only library, not an
  // error.
  TLibrary lib(OpenSqlite(File(), TOpenMode::Existing));
  EXPECT_TRUE(lib.ReadOnly());
  EXPECT_TRUE(lib.Query({}).empty());
}

TEST_F(SqliteLibrary, AWriterElsewhereIsWaitedForABoundedTime) {
  { TLibrary lib(OpenSqlite(File(), TOpenMode::Create)); }
  auto other = OpenSqlite(File(), TOpenMode::Existing);
  // BEGIN IMMEDIATE takes SQLite's write lock and holds it until the ROLLBACK below.
  other->Exec("BEGIN IMMEDIATE");
  // The 200 ms given here bounds the wait for that lock. The checks below, at least 150 ms and
  // under 3 s, show the wait was neither skipped nor unbounded.
  TLibrary lib(OpenSqlite(File(), TOpenMode::Existing, std::chrono::milliseconds(200)));
  // Searching goes on beside the writer.
  EXPECT_TRUE(lib.Query({}).empty());
  const auto start = std::chrono::steady_clock::now();
  try {
    lib.Import(Meter(7), {});
    FAIL() << "wrote beside another writer";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Error.Kind, TFailure::Busy);
    EXPECT_NE(LibraryErrorText(e, enUS).find(u"another program is writing"), std::u16string::npos);
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_LT(waited, std::chrono::seconds(3));
  other->Exec("ROLLBACK");
  // Once the other writer rolls back, the same import goes through.
  EXPECT_NO_THROW(lib.Import(Meter(7), {}));
}

TEST_F(SqliteLibrary, ABackupIsAConsistentLibraryWhileAnotherWrites) {
  TLibrary lib(OpenSqlite(File(), TOpenMode::Create));
  TArchResult r;
  r.data.datetime = 5;
  lib.Import(Meter(7), {r});
  auto other = OpenSqlite(File(), TOpenMode::Existing);
  // These uncommitted changes are of the kind Check flags: a comment that differs from its emptied
  // history. If the copy took them, the Check on it below would not come back empty.
  other->Exec("BEGIN IMMEDIATE; DELETE FROM comment_history; UPDATE results SET comment = 'uncommitted'");
  const std::filesystem::path copy = scratch_.Path() / "copy.sqlite";
  // An older file already at the copy's path must be replaced by the backup.
  WriteAll(copy, "an older copy");
  lib.Backup(copy);
  other->Exec("ROLLBACK");
  EXPECT_FALSE(std::filesystem::exists(scratch_.Path() / "copy.sqlite.part"));
  TLibrary copied(OpenSqlite(copy, TOpenMode::Existing));
  const std::vector<TLibraryResult> rows = copied.Query({});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Result.Comment, u"");
  EXPECT_EQ(copied.Check(enUS), std::vector<std::u16string>{});

  // Never over the library itself, nor over what is no file.
  try {
    // A backup onto the library's own file is refused with IsTheLibrary. A folder as target fails
    // with an input/output error. Either way the library still holds its one result afterwards.
    lib.Backup(File());
    FAIL() << "the library was copied over itself";
  } catch (const ELibraryError& e) {
    EXPECT_EQ(e.Fault, TLibraryFault::IsTheLibrary);
  }
  EXPECT_THROW(lib.Backup(scratch_.Path()), EInOutError);
  EXPECT_EQ(lib.Query({}).size(), 1u);
}

TEST_F(SqliteLibrary, CheckNamesWhatIsWrong) {
  {
    TLibrary lib(OpenSqlite(File(), TOpenMode::Create));
    TArchResult r;
    r.data.datetime = 5;
    r.Comment = u"a";
    lib.Import(Meter((1 << 11) | 5), {r});
  }
  // These changes are made behind the library's back. The comment changes without a history entry,
  // and the download claims 4 new results where the meter holds 1.
  OpenSqlite(File(), TOpenMode::Existing)
      ->Exec("UPDATE results SET comment = 'b'; UPDATE downloads SET new_count = 4");
  TLibrary lib(OpenSqlite(File(), TOpenMode::Existing));
  const std::vector<std::u16string> problems = lib.Check(enUS);
  ASSERT_EQ(problems.size(), 2u);
  // The problems come in this order: the count first, with the serial 2053 written as A005, then
  // the comment.
  EXPECT_EQ(problems[0], u"meter A005 holds 1 results but its downloads brought 4 new ones");
  EXPECT_NE(problems[1].find(u"differs from the last one in its history"), std::u16string::npos);
}

TEST(LibrarySerial, ReadsAndWritesTheTitlesForm) {
  const std::pair<const char*, std::optional<uint16_t>> cases[] = {
      {"A005", (1 << 11) | 5}, {"a005", (1 << 11) | 5}, {"005", 5}, {"65535", 65535},
      {"A2048", std::nullopt}, {"65536", std::nullopt},  {"", std::nullopt}, {"A", std::nullopt}, {"5x", std::nullopt}};
  for (const auto& [text, serial] : cases) EXPECT_EQ(ParseSerial(text), serial) << text;
  EXPECT_EQ(SerialText((1 << 11) | 5), "A005");
  // SerialText writes at least three digits, zero-padded, so 7 becomes 007.
  EXPECT_EQ(SerialText(7), "007");
}

}  // namespace
}  // namespace tarn2::test
