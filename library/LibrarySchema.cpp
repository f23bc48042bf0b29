#include "library/LibrarySchema.h"

#include <stdexcept>

namespace tarn2 {
namespace {

// Version 1: the meters, their downloads and the results they brought.
const char* const kVersion1[] = {
    "CREATE TABLE library_info (name VARCHAR(40) NOT NULL PRIMARY KEY, value VARCHAR(200) NOT NULL)",
    "CREATE TABLE meters ("
    " id {id},"
    " serial INTEGER NOT NULL UNIQUE,"
    " model VARCHAR(40) NOT NULL,"
    " series VARCHAR(4) NOT NULL,"
    " identity {bytes} NOT NULL,"
    " first_seen BIGINT NOT NULL,"
    " last_seen BIGINT NOT NULL)",
    "CREATE TABLE downloads ("
    " id {id},"
    " meter_id INTEGER NOT NULL REFERENCES meters (id),"
    " taken_at BIGINT NOT NULL,"
    " operator_name VARCHAR(200) NOT NULL,"
    " host VARCHAR(200) NOT NULL,"
    " source VARCHAR(1000) NOT NULL,"
    " new_count INTEGER NOT NULL,"
    " known_count INTEGER NOT NULL)",
    // A result is the meter's record with the user's comment; material is
    // the name as the table shows it, kept for searching.
    "CREATE TABLE results ("
    " id {id},"
    " meter_id INTEGER NOT NULL REFERENCES meters (id),"
    " taken BIGINT NOT NULL,"
    " num INTEGER NOT NULL,"
    " idx INTEGER NOT NULL,"
    " data INTEGER NOT NULL,"
    " flags INTEGER NOT NULL,"
    " mat_name {bytes} NOT NULL,"
    " material VARCHAR(100) NOT NULL,"
    " crc BIGINT NOT NULL,"
    " comment TEXT NOT NULL,"
    " download_id INTEGER NOT NULL REFERENCES downloads (id),"
    " UNIQUE (meter_id, taken, num))",
    "CREATE INDEX results_by_time ON results (taken)",
};

// Version 2: sites and their points, results placed at a point, and the
// history of every comment.
const char* const kVersion2[] = {
    "CREATE TABLE sites ("
    " id {id},"
    " name VARCHAR(200) NOT NULL UNIQUE,"
    " address VARCHAR(400) NOT NULL,"
    " customer VARCHAR(200) NOT NULL,"
    " notes TEXT NOT NULL)",
    "CREATE TABLE points ("
    " id {id},"
    " site_id INTEGER NOT NULL REFERENCES sites (id),"
    " label VARCHAR(200) NOT NULL,"
    " goal_min DOUBLE PRECISION,"
    " goal_max DOUBLE PRECISION,"
    " UNIQUE (site_id, label))",
    "ALTER TABLE results ADD COLUMN point_id INTEGER REFERENCES points (id)",
    "CREATE INDEX results_by_point ON results (point_id)",
    "CREATE TABLE comment_history ("
    " id {id},"
    " result_id INTEGER NOT NULL REFERENCES results (id),"
    " changed_at BIGINT NOT NULL,"
    " comment TEXT NOT NULL)",
    "CREATE INDEX comment_history_by_result ON comment_history (result_id)",
    // The comments a version-1 library holds begin their history when the
    // download that brought them was made.
    "INSERT INTO comment_history (result_id, changed_at, comment)"
    " SELECT r.id, d.taken_at, r.comment FROM results r JOIN downloads d ON d.id = r.download_id"
    " WHERE r.comment <> ''",
};

std::string Fill(std::string sql, const TSqlDialect& dialect) {
  for (const auto& [key, word] : {std::pair{std::string("{id}"), dialect.IdColumn},
                                  std::pair{std::string("{bytes}"), dialect.Bytes}})
    for (size_t at = sql.find(key); at != std::string::npos; at = sql.find(key, at + word.size()))
      sql.replace(at, key.size(), word);
  return sql;
}

}  // namespace

std::vector<std::string> SchemaStep(int to, const TSqlDialect& dialect) {
  std::vector<std::string> out;
  const auto add = [&](const auto& statements) {
    for (const char* s : statements) out.push_back(Fill(s, dialect));
  };
  if (to == 1)
    add(kVersion1);
  else if (to == 2)
    add(kVersion2);
  else
    throw std::out_of_range("no schema step to version " + std::to_string(to));
  return out;
}

}  // namespace tarn2
