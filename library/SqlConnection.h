#pragma once
// A connection to the database that holds a results library, as the library
// needs it: plain SQL statements prepared once, bound and stepped, and the
// few things every engine does its own way (copies, integrity, the words of
// its schema). The SQLite engine is one; a server engine stands beside it
// behind the same interface, with the same schema and the same tests.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarn2 {

// Names for a statement's column or key list: "a, b, c".
inline std::string SqlNameList(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

class ISqlStatement {
 public:
  virtual ~ISqlStatement() = default;
  // Parameters count from 1, as in SQL.
  virtual void Bind(int index, int64_t value) = 0;
  virtual void Bind(int index, double value) = 0;
  virtual void Bind(int index, std::string_view utf8) = 0;
  virtual void BindBytes(int index, const uint8_t* data, size_t size) = 0;
  virtual void BindNull(int index) = 0;
  // True while a row is there to read; false when done.
  virtual bool Step() = 0;
  // Back to before the first step, with the bindings kept.
  virtual void Reset() = 0;
  // Columns count from 0.
  virtual bool IsNull(int column) const = 0;
  virtual int64_t Int(int column) const = 0;
  virtual double Real(int column) const = 0;
  virtual std::string Text(int column) const = 0;
  virtual std::vector<uint8_t> Bytes(int column) const = 0;
};

// Many rows written to one table at once, the engine's fastest way (a
// server takes them in one stream rather than a request each). A row whose
// key the table holds already is left out, as ON CONFLICT DO NOTHING does:
// another program writing the same rows at the same time is waited for,
// and each row is made by one of them only; without a key every row is
// added. Used inside a transaction; keys are unique among the rows of one
// bulk. Dropped before Finish, it
// writes nothing and leaves the transaction to be rolled back.
class ISqlBulkInsert {
 public:
  virtual ~ISqlBulkInsert() = default;
  // The next column of the row being added, in the order the columns were
  // named.
  virtual void Add(int64_t value) = 0;
  virtual void Add(std::string_view utf8) = 0;
  virtual void AddBytes(const uint8_t* data, size_t size) = 0;
  virtual void EndRow() = 0;
  // Writes what is not written yet; with a key, for each row in the order
  // added, the id of the row it made, or 0 for a row left out (without one,
  // nothing).
  virtual std::vector<int64_t> Finish() = 0;
};

// What differs between engines in the schema's words: each engine fills
// the placeholders of the shared schema text.
struct TSqlDialect {
  std::string IdColumn;    // "{id}": an integer key the engine numbers itself
  std::string Bytes;       // "{bytes}": a short byte string
  std::string BeginWrite;  // begins a transaction that will write, waiting for other writers first
};

class ISqlConnection {
 public:
  virtual ~ISqlConnection() = default;
  // Runs statements that return no rows; several may be separated by ';'.
  virtual void Exec(std::string_view sql) = 0;
  virtual std::unique_ptr<ISqlStatement> Prepare(std::string_view sql) = 0;
  // Rows for `table`'s `columns`; `key` names the unique key that leaves a
  // known row out, or is empty. The table's own id column is "id".
  virtual std::unique_ptr<ISqlBulkInsert> BulkInsert(std::string_view table, const std::vector<std::string>& columns,
                                                     const std::vector<std::string>& key) = 0;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  virtual int64_t Changes() const = 0;
  virtual const TSqlDialect& Dialect() const = 0;
  // The names of the tables the database holds, of any program.
  virtual std::vector<std::string> Tables() = 0;
  // Whether the library may be changed through this connection.
  virtual bool ReadOnly() const = 0;
  // A consistent copy of the whole database to a new file, while others may
  // be writing to it.
  virtual void CopyTo(const std::filesystem::path& file) = 0;
  // What the engine finds wrong with its own storage; empty when sound.
  virtual std::vector<std::string> IntegrityProblems() = 0;
  // Where the library is, for messages: a file's path or a server's name.
  virtual std::string Where() const = 0;
  // Keeps a copy of the library as it is, under a name that tells `tag`,
  // and returns where; called before the schema is changed.
  virtual std::string KeepCopy(std::string_view tag) = 0;
  // Once the library is known to be one: readers no longer wait for a
  // writer (the engine's own way, where it needs one).
  virtual void AllowConcurrentReaders() = 0;
};

}  // namespace tarn2
