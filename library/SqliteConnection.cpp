/*
 * The SQLite engine behind ISqlConnection. OpenSqlite checks the path and opens the file
 * read-write, or read-only when writing is refused. It wraps the handle in TSqliteConnection,
 * which prepares TSqliteStatement objects and builds TSqliteBulkInsert from one prepared INSERT.
 * Every SQLite failure goes through Fail, which maps the primary result code to a TFailure and
 * throws EInOutError with the connection's where text. Statements and bulk inserts keep the raw
 * sqlite3 pointer without owning it; the connection closes it with sqlite3_close_v2, which defers
 * the close until remaining statements are finalized.
 */
#include "library/SqliteConnection.h"

#include <sqlite3.h>

#include <cstdio>
#include <system_error>

#include "base/Errors.h"
#include "library/LibraryError.h"

namespace tarn2 {
namespace {

// Goes through u8string so that SQLite, which takes UTF-8 file names, gets UTF-8 on every
// platform; PathOf converts the other way.
std::string PathText(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::filesystem::path PathOf(const std::string& utf8) { return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())); }

TFailure FailureOfCode(int rc) {
  // Extended result codes keep the primary code in the low byte, so masking it makes, for example,
  // SQLITE_BUSY_SNAPSHOT count as Busy.
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return TFailure::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return TFailure::PermissionDenied;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return TFailure::Damaged;
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
      return TFailure::TooLarge;
    case SQLITE_CANTOPEN:
      return TFailure::NotFound;
    default:
      return TFailure::IoError;
  }
}

[[noreturn]] void Fail(sqlite3* db, int rc, const std::string& where) {
  // With a handle, sqlite3_errmsg gives the connection's latest and more specific message; without
  // one, only the generic text for rc is available.
  const std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw EInOutError(where + ": " + text, TError(FailureOfCode(rc), where, text));
}

class TSqliteStatement final : public ISqlStatement {
 public:
  TSqliteStatement(sqlite3* db, sqlite3_stmt* st, const std::string& where) : db_(db), st_(st), where_(where) {}
  ~TSqliteStatement() override { sqlite3_finalize(st_); }
  TSqliteStatement(const TSqliteStatement&) = delete;
  TSqliteStatement& operator=(const TSqliteStatement&) = delete;

  void Bind(int index, int64_t value) override { Check(sqlite3_bind_int64(st_, index, value)); }
  void Bind(int index, double value) override { Check(sqlite3_bind_double(st_, index, value)); }
  void Bind(int index, std::string_view utf8) override {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's view need not
    // outlive the bind.
    Check(sqlite3_bind_text64(st_, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  }
  void BindBytes(int index, const uint8_t* data, size_t size) override {
    // A blob of no bytes is still a blob, not NULL.
    static const uint8_t none = 0;
    Check(sqlite3_bind_blob64(st_, index, size ? data : &none, size, SQLITE_TRANSIENT));
  }
  void BindNull(int index) override { Check(sqlite3_bind_null(st_, index)); }
  bool Step() override {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Resetting after a failed step leaves the statement usable again before the error is thrown.
    sqlite3_reset(st_);
    Fail(db_, rc, where_);
  }
  void Reset() override { sqlite3_reset(st_); }
  bool IsNull(int column) const override { return sqlite3_column_type(st_, column) == SQLITE_NULL; }
  int64_t Int(int column) const override { return sqlite3_column_int64(st_, column); }
  double Real(int column) const override { return sqlite3_column_double(st_, column); }
  std::string Text(int column) const override {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    // A NULL column yields a null pointer and so an empty string. The length is read after
    // sqlite3_column_text, so it counts the UTF-8 bytes.
    return p ? std::string(p, size_t(sqlite3_column_bytes(st_, column))) : std::string();
  }
  std::vector<uint8_t> Bytes(int column) const override {
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st_, column));
    // Both a NULL column and a zero-length blob give a null pointer here, so both come back as an
    // empty vector.
    return p ? std::vector<uint8_t>(p, p + sqlite3_column_bytes(st_, column)) : std::vector<uint8_t>();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) Fail(db_, rc, where_);
  }
  sqlite3* db_;
  sqlite3_stmt* st_;
  std::string where_;
};

// A file is written in place: each row is one step of a prepared INSERT,
// with no RETURNING (which makes SQLite keep a journal of its own for
// every statement) and the new row's id read after it.
class TSqliteBulkInsert final : public ISqlBulkInsert {
 public:
  TSqliteBulkInsert(sqlite3* db, std::unique_ptr<ISqlStatement> insert, bool keyed)
      : db_(db), insert_(std::move(insert)), keyed_(keyed) {}
  // column_ starts at 0 and is pre-incremented, so the first Add of a row binds parameter 1;
  // EndRow sets it back to 0.
  void Add(int64_t value) override { insert_->Bind(++column_, value); }
  void Add(std::string_view utf8) override { insert_->Bind(++column_, utf8); }
  void AddBytes(const uint8_t* data, size_t size) override { insert_->BindBytes(++column_, data, size); }
  void EndRow() override {
    column_ = 0;
    insert_->Step();
    insert_->Reset();
    // When ON CONFLICT DO NOTHING skipped the row, sqlite3_changes64 is 0 and the id recorded is
    // 0. Otherwise last_insert_rowid is the new row's id, read straight after its step.
    if (keyed_) ids_.push_back(sqlite3_changes64(db_) > 0 ? sqlite3_last_insert_rowid(db_) : 0);
  }
  // Each row was already written in EndRow, so Finish only moves the collected ids out.
  std::vector<int64_t> Finish() override { return std::move(ids_); }

 private:
  sqlite3* db_;
  std::unique_ptr<ISqlStatement> insert_;
  bool keyed_;
  int column_ = 0;
  std::vector<int64_t> ids_;
};

class TSqliteConnection final : public ISqlConnection {
 public:
  TSqliteConnection(sqlite3* db, std::string where, bool readOnly)
      : db_(db), where_(std::move(where)), readOnly_(readOnly) {}
  ~TSqliteConnection() override { sqlite3_close_v2(db_); }
  TSqliteConnection(const TSqliteConnection&) = delete;
  TSqliteConnection& operator=(const TSqliteConnection&) = delete;

  void Exec(std::string_view sql) override {
    const std::string text(sql);
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(db_, rc, where_);
  }
  std::unique_ptr<ISqlStatement> Prepare(std::string_view sql) override {
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) Fail(db_, rc, where_);
    return std::make_unique<TSqliteStatement>(db_, st, where_);
  }
  std::unique_ptr<ISqlBulkInsert> BulkInsert(std::string_view table, const std::vector<std::string>& columns,
                                             const std::vector<std::string>& key) override {
    std::string values;
    // Numbered placeholders follow the order that Add fills; three columns give VALUES (?1, ?2,
    // ?3).
    for (size_t i = 1; i <= columns.size(); ++i) values += (i > 1 ? ", ?" : "?") + std::to_string(i);
    std::string sql = "INSERT INTO " + std::string(table) + " (" + SqlNameList(columns) + ") VALUES (" + values + ")";
    // With a key, a duplicate row is skipped instead of failing, and keyed_ tells EndRow to record
    // ids.
    if (!key.empty()) sql += " ON CONFLICT (" + SqlNameList(key) + ") DO NOTHING";
    return std::make_unique<TSqliteBulkInsert>(db_, Prepare(sql), !key.empty());
  }
  int64_t Changes() const override { return sqlite3_changes64(db_); }
  const TSqlDialect& Dialect() const override {
    // INTEGER PRIMARY KEY makes id the rowid, so last_insert_rowid is the id. BEGIN IMMEDIATE
    // takes the write lock at the start, waiting up to the busy timeout.
    static const TSqlDialect dialect{"INTEGER PRIMARY KEY", "BLOB", "BEGIN IMMEDIATE"};
    return dialect;
  }
  std::vector<std::string> Tables() override {
    std::vector<std::string> names;
    auto st = Prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (st->Step()) names.push_back(st->Text(0));
    return names;
  }
  bool ReadOnly() const override { return readOnly_; }
  void CopyTo(const std::filesystem::path& file) override {
    // VACUUM INTO writes a consistent snapshot of the database to a new file. The path is bound as
    // a parameter, not pasted into the SQL.
    auto st = Prepare("VACUUM INTO ?1");
    // The temporary string from PathText lives until the end of the statement, and Bind copies it
    // before then.
    st->Bind(1, std::string_view(PathText(file)));
    st->Step();
  }
  std::vector<std::string> IntegrityProblems() override {
    std::vector<std::string> problems;
    auto st = Prepare("PRAGMA integrity_check");
    // integrity_check returns a single row "ok" when sound, and otherwise one row per problem.
    while (st->Step())
      if (st->Text(0) != "ok") problems.push_back(st->Text(0));
    auto fk = Prepare("PRAGMA foreign_key_check");
    while (fk->Step())
      problems.push_back("row " + std::to_string(fk->Int(1)) + " of " + fk->Text(0) + " refers to a missing row of " +
                         fk->Text(2));
    return problems;
  }
  std::string Where() const override { return where_; }
  std::string KeepCopy(std::string_view tag) override {
    std::string name = where_ + "." + std::string(tag);
    std::error_code ec;
    // Tries where.tag, then where.tag-2, where.tag-3 and so on until a name is free. An error from
    // exists counts as free.
    for (int n = 2; std::filesystem::exists(PathOf(name), ec); ++n)
      name = where_ + "." + std::string(tag) + "-" + std::to_string(n);
    CopyTo(PathOf(name));
    return name;
  }
  void AllowConcurrentReaders() override {
    if (!readOnly_) Exec("PRAGMA journal_mode = WAL");
  }

 private:
  sqlite3* db_;
  std::string where_;
  bool readOnly_;
};

sqlite3* OpenWith(const std::string& name, int flags, const std::string& where, int& rc) {
  sqlite3* db = nullptr;
  // SQLITE_OPEN_URI makes SQLite read the name as the file: URI built by FileUri, so query
  // parameters such as immutable take effect.
  rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr);
  if (rc == SQLITE_OK) {
    // Reading the schema makes SQLite look at the file: a file of another
    // kind or a read-only one in WAL mode without its shared memory shows.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return db;
  }
  if (db) {
    // sqlite3_errcode gives the code of whichever step failed, the open or the schema read. A
    // handle is closed even after a failed open, since SQLite may return one anyway.
    rc = sqlite3_errcode(db);
    sqlite3_close_v2(db);
  }
  (void)where;
  return nullptr;
}

// "file:" URI of a path: the characters URIs reserve escaped.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    // The characters '%', '?', '#' and control characters would be read as URI syntax, so they are
    // escaped. Every other byte, non-ASCII UTF-8 included, passes as is: a?b gives file:a%3Fb.
    if (c == '%' || c == '?' || c == '#' || c < 0x20) {
      char b[4];
      std::snprintf(b, sizeof b, "%%%02X", c);
      uri += b;
    } else {
      uri += char(c);
    }
  }
  return uri + query;
}

}  // namespace

std::unique_ptr<ISqlConnection> OpenSqlite(const std::filesystem::path& file, TOpenMode mode,
                                           std::chrono::milliseconds busyWait) {
  const std::string where = PathText(file);
  std::error_code ec;
  // The error-code overload reports a missing file as a status instead of throwing.
  const auto status = std::filesystem::status(file, ec);
  const bool exists = std::filesystem::exists(status);
  if (exists && !std::filesystem::is_regular_file(status))
    throw EInOutError(where + ": not a regular file", TError(TFailure::NotAFile, where, {}));
  if (!exists && mode != TOpenMode::Create)
    throw EInOutError(where + ": no such file", TError(TFailure::NotFound, where, {}));

  int rc = SQLITE_OK;
  bool readOnly = mode == TOpenMode::ReadOnly;
  // ReadOnly mode skips the read-write attempt. A missing file, possible here only in Create mode,
  // is opened with SQLITE_OPEN_CREATE.
  sqlite3* db = readOnly ? nullptr
                         : OpenWith(FileUri(where, ""), SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE),
                                    where, rc);
  // The read-write failure is kept so that it can still be reported if the read-only attempts then
  // fail for another reason.
  const int firstRc = rc;
  // Falls back to reading only for an existing file, and only when ReadOnly mode was asked for or
  // writing failed with PermissionDenied or NotFound; other failures are reported as they are.
  if (!db && exists &&
      (readOnly || FailureOfCode(rc) == TFailure::PermissionDenied || FailureOfCode(rc) == TFailure::NotFound)) {
    // A file or folder we may only read: searching still works.
    readOnly = true;
    db = OpenWith(FileUri(where, ""), SQLITE_OPEN_READONLY, where, rc);
    // In WAL mode a reader needs the shared memory file beside it, which a
    // read-only folder may not let it make; nobody can be writing there.
    if (!db) db = OpenWith(FileUri(where, "?immutable=1"), SQLITE_OPEN_READONLY, where, rc);
  }
  if (!db) {
    if ((rc & 0xFF) == SQLITE_NOTADB) throw ELibraryError(TLibraryFault::NotALibrary, where);
    // A Damaged code from the last attempt wins. Otherwise the read-write attempt's code is
    // reported, unless there was none: in ReadOnly mode firstRc is SQLITE_OK, so rc is used.
    const int code = FailureOfCode(rc) == TFailure::Damaged || firstRc == SQLITE_OK ? rc : firstRc;
    const std::string text = sqlite3_errstr(code);
    throw EInOutError(where + ": " + text, TError(FailureOfCode(code), where, text));
  }
  // A file we may not write opens read-only even when asked for more.
  if (sqlite3_db_readonly(db, "main") == 1) readOnly = true;
  // Sets how long any statement waits for another program's lock before giving SQLITE_BUSY, which
  // maps to Busy.
  sqlite3_busy_timeout(db, int(busyWait.count()));
  sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  return std::make_unique<TSqliteConnection>(db, where, readOnly);
}

}  // namespace tarn2
