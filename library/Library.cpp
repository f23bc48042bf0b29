/*
 * Implements the results library over an ISqlConnection: opening or creating and upgrading the
 * schema, importing meter results, reading them back, placing them at sites and points, keeping
 * comment history, checking and backing up. Every writing method first calls RequireWritable, then
 * opens a TTransaction and commits only at the end, so an exception anywhere rolls back the whole
 * request. Statements are prepared per call and bound by position, and Run steps and resets those
 * run more than once. Result columns are read through kResultColumns and ReadResult, which must
 * list the same columns in the same order.
 */
#include "library/Library.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <type_traits>
#include <unordered_set>
#include <system_error>

#include "archive/ResultFilter.h"
#include "archive/ResultOrder.h"
#include "base/Utf.h"
#include "library/LibrarySchema.h"
#include "library/PgError.h"
#include "library/LibraryTexts.h"

namespace tarn2 {
namespace {

// English text of a fault, used in the exception's own message; a value not listed gives an empty
// string.
std::string FaultText(TLibraryFault fault) {
  switch (fault) {
    case TLibraryFault::NotALibrary: return "not a results library";
    case TLibraryFault::Newer: return "made by a newer program";
    case TLibraryFault::ReadOnly: return "read-only";
    case TLibraryFault::OldReadOnly: return "older and read-only";
    case TLibraryFault::UnknownResult: return "no such result";
    case TLibraryFault::UnknownSite: return "no such site";
    case TLibraryFault::IsTheLibrary: return "the library itself";
  }
  return {};
}

// Maps a library fault to the general failure kind carried in TError; NotALibrary and Newer fall
// to the default and count as Damaged.
TFailure KindOf(TLibraryFault fault) {
  switch (fault) {
    case TLibraryFault::ReadOnly:
    case TLibraryFault::OldReadOnly: return TFailure::PermissionDenied;
    case TLibraryFault::UnknownResult:
    case TLibraryFault::UnknownSite: return TFailure::NotFound;
    case TLibraryFault::IsTheLibrary: return TFailure::NotAFile;
    default: return TFailure::Damaged;
  }
}

// "%1", "%2" of a text replaced by the values.
std::u16string Fill(std::u16string text, std::initializer_list<std::u16string> values) {
  // Each value takes the next marker in turn, and only the first place that marker appears is
  // replaced; a missing marker is skipped. Example: Fill(u"%2 of %1", {u"a", u"b"}) gives u"b of
  // a".
  char16_t n = u'1';
  for (const std::u16string& v : values) {
    const std::u16string key{u'%', n++};
    const size_t at = text.find(key);
    if (at != std::u16string::npos) text.replace(at, 2, v);
  }
  return text;
}

// The number as decimal text, for filling messages.
std::u16string Number(int64_t n) { return FromAscii(std::to_string(n)); }

// Copies the UTF-8 bytes of the path unchanged into a narrow string, for error texts and where
// strings.
std::string PathText(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

// Binds a result's key (meter id, taken time, Num) to three consecutive parameters from `first`,
// matching the "meter_id = ?1 AND taken = ?2 AND num = ?3" order used by the comment statements.
void BindResultKey(ISqlStatement& st, int first, int64_t meter, const TBaseResult& r) {
  st.Bind(first, meter);
  st.Bind(first + 1, int64_t(r.datetime));
  st.Bind(first + 2, int64_t(r.Num));
}

// Steps a statement to its end and makes it ready for the next bindings.
void Run(ISqlStatement& st) {
  while (st.Step()) {
  }
  // Without the reset, a statement run in a loop could not take new bindings and step again.
  st.Reset();
}

// The result columns, in the order ReadResult takes them from `first` on.
constexpr const char* kResultColumns = "r.num, r.idx, r.taken, r.data, r.flags, r.mat_name, r.crc";

// Narrows each integer column to its field's width. The name blob is copied only up to the field's
// size; a shorter blob leaves the remaining bytes as the default-constructed result has them.
TBaseResult ReadResult(const ISqlStatement& st, int first) {
  TBaseResult r;
  r.Num = uint16_t(st.Int(first));
  r.Idx = uint16_t(st.Int(first + 1));
  r.datetime = uint32_t(st.Int(first + 2));
  r.data = int16_t(st.Int(first + 3));
  r.flags = uint8_t(st.Int(first + 4));
  const std::vector<uint8_t> name = st.Bytes(first + 5);
  std::copy_n(name.begin(), std::min(name.size(), r.MatName.size()), r.MatName.begin());
  r.CRC = uint32_t(st.Int(first + 6));
  return r;
}

// A NULL column becomes an empty optional, so a point without its own goal keeps its bound empty.
std::optional<double> OptionalReal(const ISqlStatement& st, int column) {
  if (st.IsNull(column)) return std::nullopt;
  return st.Real(column);
}

}  // namespace

// The message reads "where: fault text", with ": detail" added when detail is set, e.g. a missing
// site gives "<library>: no such site: <name>". Version is only meaningful for Newer and
// OldReadOnly.
ELibraryError::ELibraryError(TLibraryFault fault, const std::string& where, std::string detail, int version)
    : EInOutError(where + ": " + FaultText(fault) + (detail.empty() ? "" : ": " + detail),
                  TError(KindOf(fault), where, FaultText(fault))),
      Fault(fault),
      Detail(std::move(detail)),
      Version(version) {}

// Server errors are tried first, then the library's own faults, then any other input/output error
// by its failure kind; the result is always prefixed with the library word and the error's where.
std::u16string LibraryErrorText(const EInOutError& error, TLang lang) {
  std::u16string why;
  if (const auto* s = dynamic_cast<const EServerError*>(&error)) {
    why = ServerErrorText(*s, lang);
  } else if (const auto* e = dynamic_cast<const ELibraryError*>(&error)) {
    switch (e->Fault) {
      case TLibraryFault::NotALibrary: why = msg::LibraryNotALibrary[lang]; break;
      case TLibraryFault::Newer:
        // %1 is the version found in the file, %2 the newest this program knows.
        why = Fill(msg::LibraryNewer[lang], {Number(e->Version), Number(kLibraryVersion)});
        break;
      case TLibraryFault::ReadOnly: why = msg::LibraryReadOnly[lang]; break;
      case TLibraryFault::OldReadOnly: why = msg::LibraryOldReadOnly[lang]; break;
      case TLibraryFault::UnknownResult: why = msg::LibraryUnknownResult[lang] + FromUtf8(e->Detail); break;
      case TLibraryFault::UnknownSite: why = msg::LibraryUnknownSite[lang] + FromUtf8(e->Detail); break;
      case TLibraryFault::IsTheLibrary: why = msg::OutputIsInput[lang] + FromUtf8(e->Detail); break;
    }
  } else {
    const TError& t = error.Error;
    switch (t.Kind) {
      case TFailure::Busy: why = msg::LibraryBusy[lang]; break;
      case TFailure::PermissionDenied: why = msg::LibraryReadOnly[lang]; break;
      case TFailure::Damaged: why = msg::LibraryDamaged[lang] + FromUtf8(t.SystemText); break;
      case TFailure::NotFound:
      case TFailure::NotAFile:
      case TFailure::NotAFolder:
      case TFailure::TooLarge: why = FileErrorText(t, lang); break;
      default: why = msg::LibraryFailed[lang] + FromUtf8(t.SystemText); break;
    }
  }
  return msg::LibraryWord[lang] + FromUtf8(error.Error.Where) + u": " + why;
}

// One transaction that writes; rolled back unless committed.
class TLibrary::TTransaction {
 public:
  explicit TTransaction(ISqlConnection& db) : db_(db) { db_.Exec(db_.Dialect().BeginWrite); }
  // A transaction that was never committed, including one whose COMMIT threw, is rolled back here.
  ~TTransaction() {
    if (done_) return;
    try {
      db_.Exec("ROLLBACK");
    } catch (const std::exception&) {
      // The engine ends a transaction it cannot go on with by itself.
    }
  }
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;
  // done_ is set only after COMMIT returns, so a failed commit still leads to a rollback attempt.
  void Commit() {
    db_.Exec("COMMIT");
    done_ = true;
  }

 private:
  ISqlConnection& db_;
  bool done_ = false;
};

TLibrary::TLibrary(std::unique_ptr<ISqlConnection> db) : db_(std::move(db)) { Open(); }
TLibrary::~TLibrary() = default;

int TLibrary::Version() const { return kLibraryVersion; }
bool TLibrary::ReadOnly() const { return db_->ReadOnly(); }
std::string TLibrary::Where() const { return db_->Where(); }

// An empty database becomes a new library; one with tables must have library_info and a readable
// version, and an older version is upgraded step by step before use.
void TLibrary::Open() {
  const std::vector<std::string> tables = db_->Tables();
  // Runs the statements of one schema step; steps must run in ascending order, each building on
  // the previous.
  const auto stepTo = [&](int version) {
    for (const std::string& s : SchemaStep(version, db_->Dialect())) db_->Exec(s);
  };
  const auto readVersion = [&]() -> int {
    auto st = db_->Prepare("SELECT name, value FROM library_info WHERE name IN ('format', 'version')");
    std::string format, version;
    while (st->Step()) (st->Text(0) == "format" ? format : version) = st->Text(1);
    // The version must be one to six decimal digits with no sign, which keeps std::stoi within
    // range; anything else is not a library.
    if (format != kLibraryFormat || version.empty() || version.size() > 6 ||
        !std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; }))
      throw ELibraryError(TLibraryFault::NotALibrary, db_->Where());
    const int v = std::stoi(version);
    if (v < 1) throw ELibraryError(TLibraryFault::NotALibrary, db_->Where());
    // E.g. a stored version above kLibraryVersion throws Newer, carrying the stored number for the
    // message.
    if (v > kLibraryVersion) throw ELibraryError(TLibraryFault::Newer, db_->Where(), {}, v);
    return v;
  };

  if (tables.empty()) {
    // A read-only empty database cannot be made a library, so it is refused as not being one.
    if (db_->ReadOnly()) throw ELibraryError(TLibraryFault::NotALibrary, db_->Where());
    db_->AllowConcurrentReaders();
    TTransaction tx(*db_);
    // Returning here leaves the transaction uncommitted, so its destructor rolls back; the tables
    // the other program made stay as they are.
    if (!db_->Tables().empty()) return;  // another program made it meanwhile
    // A new library runs every step from 1 up, the same path an old library takes when upgraded.
    for (int v = 1; v <= kLibraryVersion; ++v) stepTo(v);
    auto info = db_->Prepare("INSERT INTO library_info (name, value) VALUES (?1, ?2)");
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"format", kLibraryFormat}, {"version", std::to_string(kLibraryVersion)}}) {
      info->Bind(1, std::string_view(name));
      info->Bind(2, std::string_view(value));
      Run(*info);
    }
    tx.Commit();
    return;
  }
  if (std::find(tables.begin(), tables.end(), "library_info") == tables.end())
    throw ELibraryError(TLibraryFault::NotALibrary, db_->Where());
  const int version = readVersion();
  if (version < kLibraryVersion) {
    // An older library that cannot be written cannot be upgraded, and is refused rather than used
    // with the old schema.
    if (db_->ReadOnly()) throw ELibraryError(TLibraryFault::OldReadOnly, db_->Where(), {}, version);
    // The copy is named after the version being left behind, and its name is kept for KeptCopy.
    keptCopy_ = db_->KeepCopy("v" + std::to_string(version) + ".bak");
    TTransaction tx(*db_);
    // Another program may have upgraded it since it was read.
    const int now = readVersion();
    // When another program already finished the upgrade, now equals kLibraryVersion and no step
    // runs; only the version row is rewritten.
    for (int v = now + 1; v <= kLibraryVersion; ++v) stepTo(v);
    auto set = db_->Prepare("UPDATE library_info SET value = ?1 WHERE name = 'version'");
    set->Bind(1, std::string_view(std::to_string(kLibraryVersion)));
    Run(*set);
    tx.Commit();
    // Set only after the commit, so MigratedFrom stays zero when the upgrade fails.
    migratedFrom_ = version;
  }
  db_->AllowConcurrentReaders();
}

void TLibrary::RequireWritable() {
  if (db_->ReadOnly()) throw ELibraryError(TLibraryFault::ReadOnly, db_->Where());
}

// Meters are keyed by serial, results by meter id, taken time and Num; one downloads row is made
// per call, and its counts are filled in at the end.
TImportCounts TLibrary::Import(const TImportSource& source, const std::vector<TArchResult>& results) {
  RequireWritable();
  TTransaction tx(*db_);
  const TDeviceInfo& id = source.Identity;
  const int64_t serial = id.SerialNumber;
  uint8_t identity[TDeviceInfo::kSize];
  id.Encode(identity);
  // The model text is the model name in the enUS table, and only when the identity has a device
  // type.
  const std::string model = id.DevType ? ToUtf8(msg::ModelName[enUS]) : std::string();
  // The bits of the serial above the lowest eleven pick a series letter, 1 giving 'A'; e.g. serial
  // 2053 gives "A". A serial below 2048 has no series.
  const std::string series = (serial >> 11) ? std::string(1, char(64 + (serial >> 11))) : std::string();

  // A meter seen for the first time gets this download's time as both first and last seen; a known
  // meter is left for the next statement.
  auto meter = db_->Prepare(
      "INSERT INTO meters (serial, model, series, identity, first_seen, last_seen) VALUES (?1, ?2, ?3, ?4, ?5, ?5)"
      " ON CONFLICT (serial) DO NOTHING");
  meter->Bind(1, serial);
  meter->Bind(2, std::string_view(model));
  meter->Bind(3, std::string_view(series));
  meter->BindBytes(4, identity, sizeof identity);
  meter->Bind(5, source.When);
  Run(*meter);
  // Widens the meter's seen range to include this download's time, so importing an older file
  // later moves first_seen back.
  auto seen = db_->Prepare(
      "UPDATE meters SET first_seen = CASE WHEN first_seen > ?2 THEN ?2 ELSE first_seen END,"
      " last_seen = CASE WHEN last_seen < ?2 THEN ?2 ELSE last_seen END WHERE serial = ?1");
  seen->Bind(1, serial);
  seen->Bind(2, source.When);
  Run(*seen);
  if (id.DevType != 0) {
    // A file without an identity never hides the meter's own.
    auto ident = db_->Prepare("UPDATE meters SET identity = ?2, model = ?3 WHERE serial = ?1");
    ident->Bind(1, serial);
    ident->BindBytes(2, identity, sizeof identity);
    ident->Bind(3, std::string_view(model));
    Run(*ident);
  }
  auto meterId = db_->Prepare("SELECT id FROM meters WHERE serial = ?1");
  meterId->Bind(1, serial);
  // The meter row exists by now, inserted above or earlier.
  meterId->Step();
  const int64_t m = meterId->Int(0);
  meterId->Reset();

  auto download = db_->Prepare(
      "INSERT INTO downloads (meter_id, taken_at, operator_name, host, source, new_count, known_count)"
      " VALUES (?1, ?2, ?3, ?4, ?5, 0, 0) RETURNING id");
  download->Bind(1, m);
  download->Bind(2, source.When);
  download->Bind(3, std::string_view(source.Operator));
  download->Bind(4, std::string_view(source.Host));
  download->Bind(5, std::string_view(source.Source));
  // The download id comes from RETURNING; Run then finishes the statement.
  download->Step();
  TImportCounts counts;
  counts.DownloadId = download->Int(0);
  Run(*download);

  // A known result takes a comment that differs from its own and that it
  // never had: an old file read again does not bring back an old comment.
  auto comment = db_->Prepare(
      "UPDATE results SET comment = ?4 WHERE meter_id = ?1 AND taken = ?2 AND num = ?3 AND comment <> ?4"
      " AND NOT EXISTS (SELECT 1 FROM comment_history h WHERE h.result_id = results.id AND h.comment = ?4)");
  auto historyOfKey = db_->Prepare(
      "INSERT INTO comment_history (result_id, changed_at, comment)"
      " SELECT id, ?4, ?5 FROM results WHERE meter_id = ?1 AND taken = ?2 AND num = ?3");
  // The history's change time is the same for every result of the batch, so it is bound once.
  historyOfKey->Bind(4, source.When);
  // Changes() reports the rows the comment UPDATE touched; zero means the comment was already
  // held, was once held, or the key matched nothing, and then no history row is written.
  const auto takeComment = [&](const TBaseResult& r, const std::string& text) {
    BindResultKey(*comment, 1, m, r);
    comment->Bind(4, std::string_view(text));
    Run(*comment);
    if (db_->Changes() == 0) return;
    ++counts.CommentsChanged;
    BindResultKey(*historyOfKey, 1, m, r);
    historyOfKey->Bind(5, std::string_view(text));
    Run(*historyOfKey);
  };

  // All results go in at once, each key once; a key met again in the same
  // batch is known by then, and is taken as such after the rest.
  auto insert = db_->BulkInsert(
      "results",
      {"meter_id", "taken", "num", "idx", "data", "flags", "mat_name", "material", "crc", "comment", "download_id"},
      {"meter_id", "taken", "num"});
  // Keys seen so far in this batch; a duplicate goes to `again` instead of the bulk insert.
  std::unordered_set<uint64_t> keys;
  keys.reserve(results.size());
  std::vector<const TArchResult*> written, again;
  written.reserve(results.size());
  // Kept so that each comment's UTF-8 text outlives its row in the bulk insert, which is given a
  // string_view of it.
  std::vector<std::string> texts;  // the comments of those written, as UTF-8
  texts.reserve(results.size());
  // A meter holds few names: each one's text is made once.
  std::map<std::array<uint8_t, TBaseResult::kNameSize>, std::string> materials;
  for (const TArchResult& a : results) {
    const TBaseResult& r = a.data;
    if (!keys.insert(ResultKey(r)).second) {
      again.push_back(&a);
      continue;
    }
    auto material = materials.find(r.MatName);
    if (material == materials.end()) material = materials.emplace(r.MatName, ToUtf8(r.MaterialName())).first;
    texts.push_back(a.Comment.empty() ? std::string() : ToUtf8(a.Comment));
    // Values must be added in the same order as the column list above.
    insert->Add(m);
    insert->Add(int64_t(r.datetime));
    insert->Add(int64_t(r.Num));
    insert->Add(int64_t(r.Idx));
    insert->Add(int64_t(r.data));
    insert->Add(int64_t(r.flags));
    insert->AddBytes(r.MatName.data(), r.MatName.size());
    insert->Add(std::string_view(material->second));
    insert->Add(int64_t(r.CRC));
    insert->Add(std::string_view(texts.back()));
    insert->Add(counts.DownloadId);
    insert->EndRow();
    written.push_back(&a);
  }
  // ids lines up with `written`; an id of zero is a row the insert did not add because its key was
  // already stored, and it is counted as known.
  const std::vector<int64_t> ids = insert->Finish();
  insert.reset();
  // The comments of the new results begin their history, also in bulk.
  std::unique_ptr<ISqlBulkInsert> histories;
  for (size_t i = 0; i < written.size(); ++i) {
    const std::string& text = texts[i];
    if (ids[i] != 0) {
      ++counts.New;
      if (text.empty()) continue;
      // Made only on the first new result with a comment, so a batch without comments opens no
      // second bulk insert.
      if (!histories) histories = db_->BulkInsert("comment_history", {"result_id", "changed_at", "comment"}, {});
      histories->Add(ids[i]);
      histories->Add(source.When);
      histories->Add(std::string_view(text));
      histories->EndRow();
      continue;
    }
    ++counts.Known;
  }
  // The bulk inserts are finished and released before the single-row comment updates run.
  if (histories) histories->Finish();
  histories.reset();
  for (size_t i = 0; i < written.size(); ++i)
    if (ids[i] == 0 && !texts[i].empty()) takeComment(written[i]->data, texts[i]);
  // Duplicates within the batch are known by now, whether stored earlier or written in this batch,
  // and may still bring a comment.
  for (const TArchResult* a : again) {
    ++counts.Known;
    if (!a->Comment.empty()) takeComment(a->data, ToUtf8(a->Comment));
  }
  // The counts are written back to the download row, which Check later sums against the results.
  auto total = db_->Prepare("UPDATE downloads SET new_count = ?2, known_count = ?3 WHERE id = ?1");
  total->Bind(1, counts.DownloadId);
  total->Bind(2, counts.New);
  total->Bind(3, counts.Known);
  Run(*total);
  tx.Commit();
  return counts;
}

// Each meter with how many results it holds, ordered by serial.
std::vector<TMeterRow> TLibrary::Meters() {
  std::vector<TMeterRow> rows;
  auto st = db_->Prepare(
      "SELECT m.id, m.serial, m.model, m.series, m.first_seen, m.last_seen,"
      " (SELECT count(*) FROM results r WHERE r.meter_id = m.id) FROM meters m ORDER BY m.serial");
  while (st->Step())
    rows.push_back({st->Int(0), uint16_t(st->Int(1)), st->Text(2), st->Text(3), st->Int(4), st->Int(5), st->Int(6)});
  return rows;
}

// Newest download first; downloads at the same time come latest-made first.
std::vector<TDownloadRow> TLibrary::Downloads() {
  std::vector<TDownloadRow> rows;
  auto st = db_->Prepare(
      "SELECT d.id, m.serial, d.taken_at, d.operator_name, d.host, d.source, d.new_count, d.known_count"
      " FROM downloads d JOIN meters m ON m.id = d.meter_id ORDER BY d.taken_at DESC, d.id DESC");
  while (st->Step())
    rows.push_back({st->Int(0), uint16_t(st->Int(1)), st->Int(2), st->Text(3), st->Text(4), st->Text(5), st->Int(6),
                    st->Int(7)});
  return rows;
}

// Each site with its number of points and the number of results placed at them, ordered by name.
std::vector<TSiteRow> TLibrary::Sites() {
  std::vector<TSiteRow> rows;
  auto st = db_->Prepare(
      "SELECT s.id, s.name, s.address, s.customer, s.notes,"
      " (SELECT count(*) FROM points p WHERE p.site_id = s.id),"
      " (SELECT count(*) FROM results r JOIN points p ON p.id = r.point_id WHERE p.site_id = s.id)"
      " FROM sites s ORDER BY s.name");
  while (st->Step())
    rows.push_back({st->Int(0), {st->Text(1), st->Text(2), st->Text(3), st->Text(4)}, st->Int(5), st->Int(6)});
  return rows;
}

TSite TLibrary::SiteDetails(const std::string& name) {
  auto st = db_->Prepare("SELECT name, address, customer, notes FROM sites WHERE name = ?1");
  st->Bind(1, std::string_view(name));
  if (!st->Step()) throw ELibraryError(TLibraryFault::UnknownSite, db_->Where(), name);
  return {st->Text(0), st->Text(1), st->Text(2), st->Text(3)};
}

std::vector<TPointRow> TLibrary::Points(const std::string& site) {
  // Throws UnknownSite for a missing site rather than returning an empty list.
  const int64_t s = IdOfSite(site, false);
  std::vector<TPointRow> rows;
  auto st = db_->Prepare("SELECT id, label, goal_min, goal_max FROM points WHERE site_id = ?1 ORDER BY label");
  st->Bind(1, s);
  while (st->Step()) rows.push_back({st->Int(0), st->Text(1), OptionalReal(*st, 2), OptionalReal(*st, 3)});
  return rows;
}

std::vector<TLibraryResult> TLibrary::Query(const TLibraryQuery& q) {
  std::vector<TLibraryResult> rows;
  // Chunks of 4096 rows are gathered into one vector: the first is moved in whole, later ones
  // appended; the callback never stops the search.
  Query(q, 4096, [&rows](std::vector<TLibraryResult>& chunk, const TQueryProgress&) {
    if (rows.empty()) {
      rows = std::move(chunk);
    } else {
      rows.insert(rows.end(), std::make_move_iterator(chunk.begin()), std::make_move_iterator(chunk.end()));
    }
    return true;
  });
  return rows;
}

bool TLibrary::Query(const TLibraryQuery& q, size_t chunkRows, const TQueryChunks& take) {
  // The conditions, and the tables they need beyond results: the count
  // joins only those, so that counting all results reads an index alone.
  std::string where;
  int n = 0;
  std::vector<std::function<void(ISqlStatement&)>> binds;
  // Each condition gets the next parameter number, and its binder keeps that number and a copy of
  // the value, so the same binders serve the count and the row query alike.
  const auto condition = [&](const char* text, auto value) {
    where += std::string(" AND ") + text + std::to_string(++n);
    binds.push_back([value, n](ISqlStatement& st) {
      if constexpr (std::is_same_v<decltype(value), std::string>)
        st.Bind(n, std::string_view(value));
      else
        st.Bind(n, int64_t(value));
    });
  };
  // The comment text is not a condition here; it is checked per row below.
  if (q.Site) condition("s.name = ?", *q.Site);
  if (q.Point) condition("p.label = ?", *q.Point);
  if (q.Serial) condition("m.serial = ?", int64_t(*q.Serial));
  const bool needPlace = q.Site || q.Point, needMeter = q.Serial.has_value();
  // Graduation results have no material: a search by material is one of
  // moisture results.
  if (q.Material) condition("r.flags % 2 = 0 AND r.material = ?", ToUtf8(*q.Material));
  if (q.From) condition("r.taken >= ?", int64_t(*q.From));
  if (q.To) condition("r.taken <= ?", int64_t(*q.To));

  TQueryProgress progress;
  {
    // The count ignores the comment text, so Expected counts rows to read, not rows kept.
    std::string count = "SELECT count(*) FROM results r";
    if (needMeter) count += " JOIN meters m ON m.id = r.meter_id";
    if (needPlace) count += " JOIN points p ON p.id = r.point_id JOIN sites s ON s.id = p.site_id";
    auto st = db_->Prepare(count + " WHERE 1 = 1" + where);
    for (const auto& bind : binds) bind(*st);
    if (st->Step()) progress.Expected = st->Int(0);
  }
  auto st = db_->Prepare(std::string("SELECT r.id, m.serial, r.download_id, r.comment, s.name, p.label, ") +
                         kResultColumns +
                         " FROM results r JOIN meters m ON m.id = r.meter_id"
                         " LEFT JOIN points p ON p.id = r.point_id LEFT JOIN sites s ON s.id = p.site_id WHERE 1 = 1" +
                         where + " ORDER BY r.taken DESC, r.num DESC, m.serial");
  for (const auto& bind : binds) bind(*st);
  // A chunk size of zero is taken as one.
  chunkRows = std::max<size_t>(chunkRows, 1);
  std::vector<TLibraryResult> chunk;
  size_t inChunk = 0;
  bool more = st->Step();
  while (more) {
    ++progress.Read;
    TLibraryResult r;
    r.Result.Comment = FromUtf8(st->Text(3));
    // Rows whose comment does not hold the text are read and counted in progress, but not handed
    // on.
    if (ContainsFolded(r.Result.Comment, q.Text)) {
      r.Id = st->Int(0);
      r.Serial = uint16_t(st->Int(1));
      r.DownloadId = st->Int(2);
      r.Site = st->Text(4);
      r.Point = st->Text(5);
      r.Result.data = ReadResult(*st, 6);
      chunk.push_back(std::move(r));
    }
    more = st->Step();
    // Example with chunkRows 2 and five rows read: the callback runs after rows 2, 4 and 5, the
    // last with a chunk of one row.
    if (++inChunk < chunkRows && more) continue;
    // A download written since the count may add rows, so Expected is never below Read.
    progress.Expected = std::max(progress.Expected, progress.Read);
    if (!more) progress.Expected = progress.Read;  // the rows there were, whatever the count said
    if (!take(chunk, progress)) return false;
    chunk.clear();
    inChunk = 0;
  }
  // When no row was read the loop never called take, so it is called once with an empty chunk and
  // Read of zero.
  if (progress.Read == 0 && !take(chunk, progress)) return false;  // an empty search is told once too
  return true;
}

// With make set the site is inserted when missing, with empty details; otherwise a missing site
// throws UnknownSite.
int64_t TLibrary::IdOfSite(const std::string& name, bool make) {
  if (make) {
    auto add = db_->Prepare(
        "INSERT INTO sites (name, address, customer, notes) VALUES (?1, '', '', '') ON CONFLICT (name) DO NOTHING");
    add->Bind(1, std::string_view(name));
    Run(*add);
  }
  auto st = db_->Prepare("SELECT id FROM sites WHERE name = ?1");
  st->Bind(1, std::string_view(name));
  if (!st->Step()) throw ELibraryError(TLibraryFault::UnknownSite, db_->Where(), name);
  return st->Int(0);
}

// Always makes the point when missing, so the following lookup finds a row.
int64_t TLibrary::IdOfPoint(int64_t site, const std::string& label) {
  auto add = db_->Prepare("INSERT INTO points (site_id, label) VALUES (?1, ?2) ON CONFLICT (site_id, label) DO NOTHING");
  add->Bind(1, site);
  add->Bind(2, std::string_view(label));
  Run(*add);
  auto st = db_->Prepare("SELECT id FROM points WHERE site_id = ?1 AND label = ?2");
  st->Bind(1, site);
  st->Bind(2, std::string_view(label));
  st->Step();
  return st->Int(0);
}

// The name selects the site, which is made when missing; only its address, customer and notes are
// changed.
void TLibrary::SetSite(const TSite& site) {
  RequireWritable();
  TTransaction tx(*db_);
  const int64_t id = IdOfSite(site.Name, true);
  auto st = db_->Prepare("UPDATE sites SET address = ?2, customer = ?3, notes = ?4 WHERE id = ?1");
  st->Bind(1, id);
  st->Bind(2, std::string_view(site.Address));
  st->Bind(3, std::string_view(site.Customer));
  st->Bind(4, std::string_view(site.Notes));
  Run(*st);
  tx.Commit();
}

void TLibrary::SetPointGoal(const std::string& site, const std::string& label, std::optional<double> min,
                            std::optional<double> max) {
  RequireWritable();
  TTransaction tx(*db_);
  const int64_t point = IdOfPoint(IdOfSite(site, true), label);
  auto st = db_->Prepare("UPDATE points SET goal_min = ?2, goal_max = ?3 WHERE id = ?1");
  st->Bind(1, point);
  // An empty bound is stored as NULL.
  min ? st->Bind(2, *min) : st->BindNull(2);
  max ? st->Bind(3, *max) : st->BindNull(3);
  Run(*st);
  tx.Commit();
}

// All ids are placed or none: the first id matching no result throws, and the transaction rolls
// back the ones already placed.
int64_t TLibrary::Assign(const std::string& site, const std::string& point, const std::vector<int64_t>& ids) {
  RequireWritable();
  TTransaction tx(*db_);
  const int64_t p = IdOfPoint(IdOfSite(site, true), point);
  auto st = db_->Prepare("UPDATE results SET point_id = ?1 WHERE id = ?2");
  st->Bind(1, p);
  for (int64_t id : ids) {
    st->Bind(2, id);
    Run(*st);
    if (db_->Changes() == 0) throw ELibraryError(TLibraryFault::UnknownResult, db_->Where(), std::to_string(id));
  }
  tx.Commit();
  // The count of ids given, each of which was found.
  return int64_t(ids.size());
}

// An unknown id throws UnknownResult before any history is written; otherwise the new text is also
// added to the history at `when`.
void TLibrary::SetComment(int64_t id, const std::u16string& text, int64_t when) {
  RequireWritable();
  TTransaction tx(*db_);
  const std::string utf8 = ToUtf8(text);
  auto st = db_->Prepare("UPDATE results SET comment = ?2 WHERE id = ?1");
  st->Bind(1, id);
  st->Bind(2, std::string_view(utf8));
  Run(*st);
  if (db_->Changes() == 0) throw ELibraryError(TLibraryFault::UnknownResult, db_->Where(), std::to_string(id));
  auto h = db_->Prepare("INSERT INTO comment_history (result_id, changed_at, comment) VALUES (?1, ?2, ?3)");
  h->Bind(1, id);
  h->Bind(2, when);
  h->Bind(3, std::string_view(utf8));
  Run(*h);
  tx.Commit();
}

std::vector<TCommentChange> TLibrary::CommentHistory(int64_t id) {
  std::vector<TCommentChange> rows;
  // Ordered by row id, the order written, not by changed_at.
  auto st = db_->Prepare("SELECT changed_at, comment FROM comment_history WHERE result_id = ?1 ORDER BY id");
  st->Bind(1, id);
  while (st->Step()) rows.push_back({st->Int(0), FromUtf8(st->Text(1))});
  return rows;
}

TSiteReadings TLibrary::SiteReadings(const std::string& site) {
  TSiteReadings out;
  // Runs first so that a missing site throws UnknownSite.
  out.Points = Points(site);
  // Only results with an even flags value are read, oldest first, each tagged with its point's id.
  auto st = db_->Prepare(std::string("SELECT r.point_id, ") + kResultColumns +
                         " FROM results r JOIN points p ON p.id = r.point_id JOIN sites s ON s.id = p.site_id"
                         " WHERE s.name = ?1 AND r.flags % 2 = 0 ORDER BY r.taken, r.num");
  st->Bind(1, std::string_view(site));
  while (st->Step()) out.Readings.push_back({st->Int(0), ReadResult(*st, 1)});
  return out;
}

std::vector<std::u16string> TLibrary::Check(TLang lang) {
  std::vector<std::u16string> problems;
  // Problems reported by the engine's own integrity check come first.
  for (const std::string& p : db_->IntegrityProblems()) problems.push_back(msg::CheckStorage[lang] + FromUtf8(p));
  // For each meter, its stored results against the sum of new_count over its downloads; Import
  // writes both in one transaction, so they should agree.
  auto counts = db_->Prepare(
      "SELECT m.serial, (SELECT count(*) FROM results r WHERE r.meter_id = m.id),"
      " (SELECT coalesce(sum(d.new_count), 0) FROM downloads d WHERE d.meter_id = m.id) FROM meters m ORDER BY m.serial");
  while (counts->Step())
    if (counts->Int(1) != counts->Int(2))
      problems.push_back(Fill(msg::CheckCountMismatch[lang], {FromUtf8(SerialText(uint16_t(counts->Int(0)))),
                                                             Number(counts->Int(1)), Number(counts->Int(2))}));
  // Results whose comment differs from the last history entry written for them; results without
  // history are not checked.
  auto comments = db_->Prepare(
      "SELECT r.id FROM results r WHERE EXISTS (SELECT 1 FROM comment_history h WHERE h.result_id = r.id)"
      " AND r.comment <> (SELECT h.comment FROM comment_history h WHERE h.result_id = r.id"
      " ORDER BY h.id DESC LIMIT 1) ORDER BY r.id");
  while (comments->Step()) problems.push_back(Fill(msg::CheckCommentMismatch[lang], {Number(comments->Int(0))}));
  return problems;
}

// An existing target must be a regular file and not the library itself; a target whose status
// cannot be read is treated as absent.
void TLibrary::Backup(const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (std::filesystem::exists(status)) {
    if (!std::filesystem::is_regular_file(status))
      throw EInOutError(PathText(file) + ": not a regular file", TError(TFailure::NotAFile, PathText(file), {}));
    const std::string where = db_->Where();
    if (std::filesystem::equivalent(file, std::filesystem::path(std::u8string(where.begin(), where.end())), ec))
      throw ELibraryError(TLibraryFault::IsTheLibrary, db_->Where(), PathText(file));
  }
  // The copy goes to a new file beside the target, which it then replaces
  // whole: a copy cut short never takes the place of a good one.
  std::filesystem::path part = file;
  part += ".part";
  // A leftover partial copy from an earlier attempt is removed first.
  std::filesystem::remove(part, ec);
  try {
    db_->CopyTo(part);
  } catch (...) {
    std::filesystem::remove(part, ec);
    throw;
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    // The rename error's kind is mapped to a failure kind, and the partial copy was removed just
    // above.
    throw EInOutError(PathText(file) + ": " + ec.message(), TError(FailureOf(ec), PathText(file), ec.message()));
  }
}

// A leading letter in either case is folded to upper case and gives series 1 to 26. Up to five
// digits follow, which keeps n from overflowing. Examples: "A005" and "a5" give 1 << 11 | 5 =
// 2053; "65535" gives 65535; "70000" and "A2048" give none, as do "" and "A".
std::optional<uint16_t> ParseSerial(std::string_view text) {
  unsigned series = 0;
  if (!text.empty() && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
    series = unsigned((text[0] & ~0x20) - 64);
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + unsigned(c - '0');
  }
  // Without a letter the number is the whole serial, up to 65535.
  if (series == 0) return n <= 0xFFFF ? std::optional<uint16_t>(uint16_t(n)) : std::nullopt;
  // With a letter the number must fit the lowest eleven bits.
  if (n > 2047) return std::nullopt;
  return uint16_t(series << 11 | n);
}

// The lowest eleven bits are printed with at least three digits, after the series letter if any.
// Examples: 5 gives "005", 2053 gives "A005", 12345 gives "F057" (12345 >> 11 = 6, 12345 & 2047 =
// 57).
std::string SerialText(uint16_t serial) {
  const unsigned series = serial >> 11;
  char b[16];
  std::snprintf(b, sizeof b, "%s%.3u", series ? std::string(1, char(64 + series)).c_str() : "", serial & 2047u);
  return b;
}

}  // namespace tarn2
