#include "library/PgConnection.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <optional>

#include "library/PgError.h"

namespace tarn2 {
namespace {

// Type ids of the server's built-in types, as its catalogue numbers them.
constexpr Oid kBytea = 17, kInt8 = 20, kText = 25, kFloat8 = 701;

// The shared statements number their parameters ?1, ?2...; the server
// wants $1, $2... Quoted text is left as it is.
std::string ServerPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  char quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
      out += '$';
      continue;
    }
    out += c;
  }
  return out;
}

std::string OneLine(const char* text) {
  std::string s = text ? text : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

TFailure FailureOfState(std::string_view state) {
  if (state == "40001" || state == "40P01" || state == "55P03" || state == "55006") return TFailure::Busy;
  if (state == "25006" || state == "42501") return TFailure::PermissionDenied;
  if (state.substr(0, 2) == "53" || state.substr(0, 2) == "54") return TFailure::TooLarge;
  if (state == "XX001" || state == "XX002") return TFailure::Damaged;
  return TFailure::IoError;
}

// Throws what a failed request means; takes the result, which may be null.
[[noreturn]] void Fail(PGconn* conn, PGresult* res, const std::string& where) {
  const char* stateField = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  const std::string state = stateField ? stateField : "";
  const std::string text = OneLine(res && *PQresultErrorMessage(res) ? PQresultErrorMessage(res) : PQerrorMessage(conn));
  PQclear(res);
  // A server that went away (killed, shut down, the network cut) takes the
  // open transaction with it.
  if (PQstatus(conn) == CONNECTION_BAD || state.substr(0, 2) == "08" || state.substr(0, 3) == "57P")
    throw EServerError(TServerFault::Lost, where, text);
  throw EInOutError(where + ": " + text, TError(FailureOfState(state), where, text));
}

// Runs a request whose result it checks; returns the result, owned by the
// caller.
PGresult* Checked(PGconn* conn, PGresult* res, const std::string& where) {
  const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(conn, res, where);
  return res;
}

int64_t Changed(PGresult* res) {
  const char* n = PQcmdTuples(res);
  return n && *n ? std::strtoll(n, nullptr, 10) : 0;
}

class TPgConnection;

class TPgStatement final : public ISqlStatement {
 public:
  TPgStatement(TPgConnection& db, std::string sql) : db_(db), sql_(std::move(sql)) {}
  ~TPgStatement() override;
  TPgStatement(const TPgStatement&) = delete;
  TPgStatement& operator=(const TPgStatement&) = delete;

  void Bind(int index, int64_t value) override { Set(index, std::to_string(value), kInt8, 0); }
  void Bind(int index, double value) override {
    // Always with a point, whatever the locale says.
    char b[32];
    const auto r = std::to_chars(b, b + sizeof b, value);
    Set(index, std::string(b, r.ptr), kFloat8, 0);
  }
  void Bind(int index, std::string_view utf8) override { Set(index, std::string(utf8), kText, 0); }
  void BindBytes(int index, const uint8_t* data, size_t size) override {
    Set(index, std::string(reinterpret_cast<const char*>(data), size), kBytea, 1);
  }
  void BindNull(int index) override {
    Slot(index).Value.reset();
    Slot(index).Type = 0;
  }
  bool Step() override;
  void Reset() override {
    PQclear(res_);
    res_ = nullptr;
    row_ = -1;
  }
  bool IsNull(int column) const override { return PQgetisnull(res_, row_, column) != 0; }
  int64_t Int(int column) const override {
    int64_t n = 0;
    const char* v = PQgetvalue(res_, row_, column);
    std::from_chars(v, v + PQgetlength(res_, row_, column), n);
    return n;
  }
  double Real(int column) const override {
    double d = 0;
    const char* v = PQgetvalue(res_, row_, column);
    std::from_chars(v, v + PQgetlength(res_, row_, column), d);
    return d;
  }
  std::string Text(int column) const override {
    return std::string(PQgetvalue(res_, row_, column), size_t(PQgetlength(res_, row_, column)));
  }
  std::vector<uint8_t> Bytes(int column) const override {
    const auto* v = reinterpret_cast<const unsigned char*>(PQgetvalue(res_, row_, column));
    if (PQftype(res_, column) != kBytea) return std::vector<uint8_t>(v, v + PQgetlength(res_, row_, column));
    size_t n = 0;
    unsigned char* bytes = PQunescapeBytea(v, &n);
    std::vector<uint8_t> out(bytes, bytes + (bytes ? n : 0));
    PQfreemem(bytes);
    return out;
  }

 private:
  struct TParam {
    std::optional<std::string> Value;
    Oid Type = 0;
    int Format = 0;  // 0 text, 1 bytes as they are
  };
  TParam& Slot(int index) {
    if (size_t(index) > params_.size()) params_.resize(size_t(index));
    return params_[size_t(index) - 1];
  }
  void Set(int index, std::string value, Oid type, int format) {
    TParam& p = Slot(index);
    p.Value = std::move(value);
    p.Type = type;
    p.Format = format;
  }

  TPgConnection& db_;
  std::string sql_;
  std::vector<TParam> params_;
  // The server prepares the statement once for the types bound; other
  // types (a NULL where a number was) prepare it anew.
  std::string name_;
  std::vector<Oid> preparedTypes_;
  PGresult* res_ = nullptr;
  int row_ = -1;
};

class TPgConnection final : public ISqlConnection {
 public:
  TPgConnection(PGconn* conn, std::string where, bool readOnly)
      : conn_(conn), where_(std::move(where)), readOnly_(readOnly) {}
  ~TPgConnection() override { PQfinish(conn_); }
  TPgConnection(const TPgConnection&) = delete;
  TPgConnection& operator=(const TPgConnection&) = delete;

  void Exec(std::string_view sql) override {
    FreeUnused();
    PGresult* res = Checked(conn_, PQexec(conn_, std::string(sql).c_str()), where_);
    changes_ = Changed(res);
    PQclear(res);
  }
  std::unique_ptr<ISqlStatement> Prepare(std::string_view sql) override {
    return std::make_unique<TPgStatement>(*this, ServerPlaceholders(sql));
  }
  std::unique_ptr<ISqlBulkInsert> BulkInsert(std::string_view table, const std::vector<std::string>& columns,
                                             const std::vector<std::string>& key) override;
  int64_t Changes() const override { return changes_; }
  const TSqlDialect& Dialect() const override {
    static const TSqlDialect dialect{"INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY", "BYTEA", "BEGIN"};
    return dialect;
  }
  std::vector<std::string> Tables() override {
    // Asked inside a transaction before the tables are made: two programs
    // making the same library take turns, and the second finds it made.
    if (PQtransactionStatus(conn_) == PQTRANS_INTRANS)
      Exec("SELECT pg_advisory_xact_lock(72452, hashtext(coalesce(current_schema(), '')))");
    std::vector<std::string> names;
    auto st = Prepare(
        "SELECT table_name::text FROM information_schema.tables WHERE table_schema = current_schema()"
        " AND table_type = 'BASE TABLE' ORDER BY 1");
    while (st->Step()) names.push_back(st->Text(0));
    return names;
  }
  bool ReadOnly() const override { return readOnly_; }
  void CopyTo(const std::filesystem::path&) override { throw EServerError(TServerFault::BackupOnServer, where_, {}); }
  std::vector<std::string> IntegrityProblems() override {
    // The server keeps its own storage and keys sound; what can be left
    // wrong is an index a failed build left unusable.
    std::vector<std::string> problems;
    auto st = Prepare(
        "SELECT c.relname::text FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid"
        " JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND NOT i.indisvalid"
        " ORDER BY 1");
    while (st->Step()) problems.push_back("index " + st->Text(0) + " is not valid");
    return problems;
  }
  std::string Where() const override { return where_; }
  // The tables as they are, copied into a schema of their own beside the
  // library's ("public_v1_bak"), in one transaction.
  std::string KeepCopy(std::string_view tag) override {
    std::string base;
    {
      auto st = Prepare("SELECT current_schema()::text");
      st->Step();
      base = st->Text(0) + "_";
    }
    for (char c : tag) base += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '_';
    std::string name = base;
    for (int n = 2;; ++n) {
      auto st = Prepare("SELECT 1 FROM pg_namespace WHERE nspname = ?1");
      st->Bind(1, std::string_view(name));
      if (!st->Step()) break;
      name = base + "_" + std::to_string(n);
    }
    const std::string schema = Quoted(name);
    const std::vector<std::string> tables = Tables();
    Exec("BEGIN");
    try {
      Exec("CREATE SCHEMA " + schema);
      for (const std::string& t : tables) Exec("CREATE TABLE " + schema + "." + Quoted(t) + " AS TABLE " + Quoted(t));
      Exec("COMMIT");
    } catch (...) {
      if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
      throw;
    }
    return where_ + " (schema " + name + ")";
  }
  void AllowConcurrentReaders() override {}

  PGconn* Conn() const { return conn_; }
  const std::string& WhereText() const { return where_; }
  void SetChanges(int64_t n) { changes_ = n; }
  std::string NextName() { return "tarn2_" + std::to_string(++named_); }
  // Prepared statements no longer used are let go in one request once a
  // few have gathered, while no failed transaction is in the way.
  void Unused(std::string name) {
    unused_.push_back(std::move(name));
    if (unused_.size() >= 32) FreeUnused();
  }

 private:
  std::string Quoted(const std::string& name) {
    char* q = PQescapeIdentifier(conn_, name.c_str(), name.size());
    if (!q) Fail(conn_, nullptr, where_);
    std::string out(q);
    PQfreemem(q);
    return out;
  }
  void FreeUnused() {
    if (unused_.empty() || PQstatus(conn_) != CONNECTION_OK) return;
    const PGTransactionStatusType tx = PQtransactionStatus(conn_);
    if (tx != PQTRANS_IDLE && tx != PQTRANS_INTRANS) return;
    std::string sql;
    for (const std::string& n : unused_) sql += "DEALLOCATE " + n + ";";
    unused_.clear();
    PQclear(PQexec(conn_, sql.c_str()));
  }

  PGconn* conn_;
  std::string where_;
  bool readOnly_;
  int64_t changes_ = 0;
  int named_ = 0;
  std::vector<std::string> unused_;
};

// The rows go to a temporary table of the transaction in one COPY stream,
// then into the table in one INSERT ... SELECT ... ON CONFLICT DO NOTHING,
// which tells the ids it made: a request for the lot instead of one for each
// row. Rows without a key are copied into the table itself.
class TPgBulkInsert final : public ISqlBulkInsert {
 public:
  TPgBulkInsert(TPgConnection& db, std::string table, std::vector<std::string> columns, std::vector<std::string> key)
      : db_(db), table_(std::move(table)), columns_(std::move(columns)), key_(std::move(key)) {
    std::string copy = "COPY " + table_ + " (" + SqlNameList(columns_) + ") FROM STDIN";
    if (!key_.empty()) {
      staging_ = db.NextName();
      db_.Exec("CREATE TEMPORARY TABLE " + staging_ + " ON COMMIT DROP AS SELECT 0::bigint AS tarn2_seq, " +
               SqlNameList(columns_) + " FROM " + table_ + " WITH NO DATA");
      copy = "COPY " + staging_ + " (tarn2_seq, " + SqlNameList(columns_) + ") FROM STDIN";
    }
    PGconn* conn = db_.Conn();
    PGresult* res = PQexec(conn, copy.c_str());
    if (!res || PQresultStatus(res) != PGRES_COPY_IN) Fail(conn, res, db_.WhereText());
    PQclear(res);
    copying_ = true;
    buffer_.reserve(kChunk + 4096);
    StartRow();
  }
  ~TPgBulkInsert() override {
    if (!copying_) return;
    // The server refuses the stream, which fails the transaction: the
    // caller's rollback follows.
    PGconn* conn = db_.Conn();
    if (PQputCopyEnd(conn, "abandoned") == 1)
      while (PGresult* res = PQgetResult(conn)) PQclear(res);
  }
  TPgBulkInsert(const TPgBulkInsert&) = delete;
  TPgBulkInsert& operator=(const TPgBulkInsert&) = delete;

  void Add(int64_t value) override {
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, value);
    Field().append(b, r.ptr);
  }
  // COPY's text form: a backslash, tab, newline or carriage return escaped.
  void Add(std::string_view utf8) override {
    std::string& out = Field();
    for (char c : utf8) {
      switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
      }
    }
  }
  // Bytes in the server's hex form, its backslash escaped for COPY.
  void AddBytes(const uint8_t* data, size_t size) override {
    static const char kHex[] = "0123456789abcdef";
    std::string& out = Field();
    out += "\\\\x";
    for (size_t i = 0; i < size; ++i) {
      out += kHex[data[i] >> 4];
      out += kHex[data[i] & 15];
    }
  }
  void EndRow() override {
    buffer_ += '\n';
    ++rows_;
    rowStart_ = buffer_.size();
    if (buffer_.size() >= kChunk) Send();
    StartRow();
  }
  std::vector<int64_t> Finish() override {
    Send();
    PGconn* conn = db_.Conn();
    copying_ = false;
    if (PQputCopyEnd(conn, nullptr) != 1) Fail(conn, nullptr, db_.WhereText());
    PGresult* copied = PQgetResult(conn);
    for (PGresult* more; (more = PQgetResult(conn));) PQclear(more);
    PQclear(Checked(conn, copied, db_.WhereText()));
    if (key_.empty()) return {};
    // The rows and their ids are matched in memory rather than on disk.
    db_.Exec("SET LOCAL work_mem = '64MB'");
    std::string on;
    for (const std::string& k : key_) on += (on.empty() ? "" : " AND ") + ("i." + k + " = a." + k);
    PGresult* res = Checked(
        conn,
        PQexec(conn, ("WITH a AS (INSERT INTO " + table_ + " (" + SqlNameList(columns_) + ") SELECT " +
                      SqlNameList(columns_) + " FROM " + staging_ + " ON CONFLICT (" + SqlNameList(key_) +
                      ") DO NOTHING RETURNING id, " + SqlNameList(key_) + ") SELECT i.tarn2_seq, a.id FROM a JOIN " +
                      staging_ + " i ON " + on)
                         .c_str()),
        db_.WhereText());
    std::vector<int64_t> ids(size_t(rows_), 0);
    for (int r = 0, n = PQntuples(res); r < n; ++r) {
      int64_t seq = -1, id = 0;
      std::from_chars(PQgetvalue(res, r, 0), PQgetvalue(res, r, 0) + PQgetlength(res, r, 0), seq);
      std::from_chars(PQgetvalue(res, r, 1), PQgetvalue(res, r, 1) + PQgetlength(res, r, 1), id);
      if (seq >= 0 && seq < rows_) ids[size_t(seq)] = id;
    }
    PQclear(res);
    db_.Exec("DROP TABLE " + staging_);
    return ids;
  }

 private:
  static constexpr size_t kChunk = 1 << 20;
  // Each row begins with its number, which the ids come back with.
  void StartRow() {
    fields_ = 0;
    if (key_.empty()) return;
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, rows_);
    buffer_.append(b, r.ptr);
    fields_ = 1;
  }
  std::string& Field() {
    if (fields_++ > 0) buffer_ += '\t';
    return buffer_;
  }
  // The rows ended so far go to the server.
  void Send() {
    if (rowStart_ == 0) return;
    PGconn* conn = db_.Conn();
    if (PQputCopyData(conn, buffer_.data(), int(rowStart_)) != 1) Fail(conn, nullptr, db_.WhereText());
    buffer_.erase(0, rowStart_);
    rowStart_ = 0;
  }

  TPgConnection& db_;
  std::string table_;
  std::vector<std::string> columns_, key_;
  std::string staging_;
  std::string buffer_;
  size_t rowStart_ = 0;  // where the row being made begins
  int fields_ = 0;       // of the row being made
  int64_t rows_ = 0;     // rows ended
  bool copying_ = false;
};

std::unique_ptr<ISqlBulkInsert> TPgConnection::BulkInsert(std::string_view table,
                                                          const std::vector<std::string>& columns,
                                                          const std::vector<std::string>& key) {
  return std::make_unique<TPgBulkInsert>(*this, std::string(table), columns, key);
}

TPgStatement::~TPgStatement() {
  PQclear(res_);
  if (!name_.empty()) db_.Unused(name_);
}

bool TPgStatement::Step() {
  if (!res_) {
    std::vector<Oid> types;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const TParam& p : params_) {
      types.push_back(p.Type);
      values.push_back(p.Value ? p.Value->data() : nullptr);
      lengths.push_back(p.Value ? int(p.Value->size()) : 0);
      formats.push_back(p.Format);
    }
    PGconn* conn = db_.Conn();
    if (name_.empty() || types != preparedTypes_) {
      if (!name_.empty()) db_.Unused(name_);
      name_.clear();
      const std::string name = db_.NextName();
      PQclear(Checked(conn, PQprepare(conn, name.c_str(), sql_.c_str(), int(types.size()), types.data()),
                      db_.WhereText()));
      name_ = name;
      preparedTypes_ = types;
    }
    res_ = Checked(conn,
                   PQexecPrepared(conn, name_.c_str(), int(values.size()), values.data(), lengths.data(),
                                  formats.data(), 0),
                   db_.WhereText());
    db_.SetChanges(Changed(res_));
    row_ = -1;
  }
  return ++row_ < PQntuples(res_);
}

// "postgresql://user@host:port/database", a local socket's folder and a
// schema other than the usual after it, never the password.
std::string WhereOf(PGconn* conn, const std::string& schema = "public") {
  const auto text = [](const char* s) { return std::string(s ? s : ""); };
  const std::string host = text(PQhost(conn));
  const bool socket = host.empty() || host.front() == '/';
  std::string more = socket && !host.empty() ? host : std::string();
  if (schema != "public") more += (more.empty() ? "schema " : ", schema ") + schema;
  return "postgresql://" + text(PQuser(conn)) + "@" + (socket ? "localhost" : host) + ":" + text(PQport(conn)) + "/" +
         text(PQdb(conn)) + (more.empty() ? "" : " (" + more + ")");
}

[[noreturn]] void Refuse(PGconn* conn, const std::string& where) {
  const std::string text = OneLine(PQerrorMessage(conn));
  TServerFault fault = TServerFault::Unreachable;
  if (PQconnectionNeedsPassword(conn))
    fault = TServerFault::NeedsPassword;
  else if (text.find("password authentication failed") != std::string::npos ||
           text.find("role \"") != std::string::npos ||
           (PQconnectionUsedPassword(conn) && text.find("authentication") != std::string::npos))
    fault = TServerFault::BadPassword;
  else if (text.find("database \"") != std::string::npos && text.find("does not exist") != std::string::npos)
    fault = TServerFault::UnknownDatabase;
  PQfinish(conn);
  throw EServerError(fault, where, text);
}

}  // namespace

std::unique_ptr<ISqlConnection> OpenPostgres(const std::string& conninfo, TOpenMode mode) {
  // A string libpq cannot read is refused before any connection is tried;
  // its words may quote the string, so they are not repeated.
  char* parseError = nullptr;
  PQconninfoOption* parsed = PQconninfoParse(conninfo.c_str(), &parseError);
  if (!parsed) {
    const std::string text = OneLine(parseError);
    PQfreemem(parseError);
    throw EServerError(TServerFault::BadAddress, "PostgreSQL", text);
  }
  PQconninfoFree(parsed);
  // What the string says wins over these; a server that does not answer
  // is given up after a while rather than waited for as long as the
  // network would.
  const char* const keys[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
  const char* const values[] = {"10", "tarn2-connect", conninfo.c_str(), nullptr};
  PGconn* conn = PQconnectdbParams(keys, values, 1);
  if (!conn) throw EServerError(TServerFault::Unreachable, "PostgreSQL", "out of memory");
  const std::string where = WhereOf(conn);
  if (PQstatus(conn) != CONNECTION_OK) Refuse(conn, where);
  // Notices ("already exists, skipping") are no business of the user's.
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  if (PQsetClientEncoding(conn, "UTF8") != 0) Refuse(conn, where);
  std::string schema;
  try {
    PGresult* res = Checked(conn, PQexec(conn, "SELECT coalesce(current_schema()::text, '')"), where);
    schema = PQgetvalue(res, 0, 0);
    PQclear(res);
  } catch (...) {
    PQfinish(conn);
    throw;
  }
  const std::string place = WhereOf(conn, schema);
  auto db = std::make_unique<TPgConnection>(conn, place, mode == TOpenMode::ReadOnly);
  if (mode == TOpenMode::ReadOnly) db->Exec("SET default_transaction_read_only = on");
  bool serverReadOnly = false;
  {
    // A standby server takes no writes.
    auto st = db->Prepare("SELECT current_setting('transaction_read_only') = 'on'");
    st->Step();
    serverReadOnly = st->Text(0) == "t";
  }
  if (mode == TOpenMode::Existing && db->Tables().empty())
    throw EServerError(TServerFault::NoLibrary, place, {});
  if (serverReadOnly && mode != TOpenMode::ReadOnly) return OpenPostgres(conninfo, TOpenMode::ReadOnly);
  return db;
}

}  // namespace tarn2
