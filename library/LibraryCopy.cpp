/*
 * Copies one results library into another: CopyLibrary holds a read transaction on the source and
 * a write transaction on the target while TCopy runs four stages in a fixed order. Meters,
 * downloads, and sites with their points each fill a map from the source's key to the target's id.
 * Results, which come last, use those maps to rewrite their references. Rows the target already
 * holds are found by their unique keys and kept. Downloads added during this copy get their counts
 * recomputed at the end, and any failure before the commits rolls back both connections.
 */
#include "library/LibraryCopy.h"

#include <map>
#include <string>
#include <utility>

#include "library/LibraryError.h"

namespace tarn2 {
namespace {

// Steps until no row is left, then resets the statement so it can be bound and run again for the
// next row.
void Run(ISqlStatement& st) {
  while (st.Step()) {
  }
  st.Reset();
}

// Moves a blob from the current row of one statement into a parameter of another through a byte
// vector.
void CopyBytes(const ISqlStatement& from, int column, ISqlStatement& to, int index) {
  const std::vector<uint8_t> bytes = from.Bytes(column);
  to.BindBytes(index, bytes.data(), bytes.size());
}

// The ids in the target of what the source names by its own ids.
class TCopy {
 public:
  TCopy(ISqlConnection& from, ISqlConnection& to) : from_(from), to_(to) {}

  // Upserts each meter by serial. For a serial the target already has, the seen range only widens:
  // a target range of 100..200 and a source range of 50..150 give 50..200.
  void Meters() {
    auto read = from_.Prepare("SELECT serial, model, series, identity, first_seen, last_seen FROM meters");
    auto add = to_.Prepare(
        "INSERT INTO meters (serial, model, series, identity, first_seen, last_seen) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
        " ON CONFLICT (serial) DO UPDATE SET"
        " first_seen = CASE WHEN excluded.first_seen < meters.first_seen THEN excluded.first_seen"
        " ELSE meters.first_seen END,"
        " last_seen = CASE WHEN excluded.last_seen > meters.last_seen THEN excluded.last_seen ELSE meters.last_seen END"
        " RETURNING id");
    while (read->Step()) {
      add->Bind(1, read->Int(0));
      add->Bind(2, std::string_view(read->Text(1)));
      add->Bind(3, std::string_view(read->Text(2)));
      CopyBytes(*read, 3, *add, 4);
      add->Bind(5, read->Int(4));
      add->Bind(6, read->Int(5));
      // RETURNING yields the id for an inserted row and for an updated one alike, so the row read
      // just below exists in both cases.
      add->Step();
      // The map is keyed by serial, not by source id, because the later stages join meters to read
      // the serial.
      meters_[read->Int(0)] = add->Int(0);
      add->Reset();
    }
  }

  // A download is the same when its meter, time, operator, host and source
  // are; one the target lacks starts with nothing new, counted as results
  // arrive.
  void Downloads() {
    // The source's new and known counts are summed into one total. A download the target lacks is
    // stored with all of it as known_count and new_count 0 until Results moves the added ones
    // over.
    auto read = from_.Prepare(
        "SELECT d.id, m.serial, d.taken_at, d.operator_name, d.host, d.source, d.new_count + d.known_count"
        " FROM downloads d JOIN meters m ON m.id = d.meter_id ORDER BY d.id");
    auto find = to_.Prepare(
        "SELECT id FROM downloads WHERE meter_id = ?1 AND taken_at = ?2 AND operator_name = ?3 AND host = ?4"
        " AND source = ?5 ORDER BY id LIMIT 1");
    auto add = to_.Prepare(
        "INSERT INTO downloads (meter_id, taken_at, operator_name, host, source, new_count, known_count)"
        " VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6) RETURNING id");
    while (read->Step()) {
      const auto meterOf = meters_.find(read->Int(1));
      if (meterOf == meters_.end()) continue;  // a meter that arrived after they were read
      const int64_t meter = meterOf->second;
      // Both statements take the same five matching parameters in the same order, so they are
      // bound in one pass.
      for (ISqlStatement* st : {find.get(), add.get()}) {
        st->Bind(1, meter);
        st->Bind(2, read->Int(2));
        st->Bind(3, std::string_view(read->Text(3)));
        st->Bind(4, std::string_view(read->Text(4)));
        st->Bind(5, std::string_view(read->Text(5)));
      }
      int64_t id = 0;
      // A matching download is reused and its counts are left alone. Only downloads inserted here
      // enter added_.
      if (find->Step()) {
        id = find->Int(0);
      } else {
        add->Bind(6, read->Int(6));
        add->Step();
        id = add->Int(0);
        added_.push_back(id);
        add->Reset();
      }
      // The find statement is reset whether or not it matched, before the next row rebinds it.
      find->Reset();
      downloads_[read->Int(0)] = id;
    }
  }

  // Sites and points by name; details and goals only where the target had
  // none of them.
  void Places() {
    auto sites = from_.Prepare("SELECT name, address, customer, notes FROM sites");
    auto addSite = to_.Prepare(
        "INSERT INTO sites (name, address, customer, notes) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (name) DO NOTHING");
    // ON CONFLICT DO NOTHING keeps the address, customer and notes of a site the target already
    // names.
    while (sites->Step()) {
      for (int i = 0; i < 4; ++i) addSite->Bind(i + 1, std::string_view(sites->Text(i)));
      Run(*addSite);
    }
    auto points = from_.Prepare(
        "SELECT p.id, s.name, p.label, p.goal_min, p.goal_max FROM points p JOIN sites s ON s.id = p.site_id");
    // The INSERT looks up the target's site id by name, so a point attaches to the site whether
    // that site was just added or was already there.
    auto addPoint = to_.Prepare(
        "INSERT INTO points (site_id, label, goal_min, goal_max) SELECT id, ?2, ?3, ?4 FROM sites WHERE name = ?1"
        " ON CONFLICT (site_id, label) DO NOTHING");
    auto pointId = to_.Prepare(
        "SELECT p.id FROM points p JOIN sites s ON s.id = p.site_id WHERE s.name = ?1 AND p.label = ?2");
    while (points->Step()) {
      for (ISqlStatement* st : {addPoint.get(), pointId.get()}) {
        st->Bind(1, std::string_view(points->Text(1)));
        st->Bind(2, std::string_view(points->Text(2)));
      }
      // Parameters 3 and 4 match source columns 3 and 4, and a missing goal stays NULL.
      for (int i = 3; i <= 4; ++i) points->IsNull(i) ? addPoint->BindNull(i) : addPoint->Bind(i, points->Real(i));
      Run(*addPoint);
      // Looks up the point by site name and label, which finds it whether it was inserted just now
      // or was already present.
      pointId->Step();
      points_[points->Int(0)] = pointId->Int(0);
      pointId->Reset();
    }
  }

  TCopyCounts Results(const std::function<void(int64_t, int64_t)>& progress) {
    TCopyCounts counts;
    {
      // The total counts every source result, including those skipped below for lack of a mapped
      // meter, download or point.
      auto total = from_.Prepare("SELECT count(*) FROM results");
      total->Step();
      counts.Results = total->Int(0);
    }
    auto read = from_.Prepare(
        "SELECT r.id, m.serial, r.taken, r.num, r.idx, r.data, r.flags, r.mat_name, r.material, r.crc, r.comment,"
        " r.download_id, r.point_id FROM results r JOIN meters m ON m.id = r.meter_id ORDER BY r.id");
    // With DO NOTHING RETURNING id, a result the target already holds returns no row, so a false
    // Step means the result was known.
    auto add = to_.Prepare(
        "INSERT INTO results (meter_id, taken, num, idx, data, flags, mat_name, material, crc, comment, download_id,"
        " point_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"
        " ON CONFLICT (meter_id, taken, num) DO NOTHING RETURNING id");
    auto history = from_.Prepare("SELECT changed_at, comment FROM comment_history WHERE result_id = ?1 ORDER BY id");
    auto addHistory = to_.Prepare("INSERT INTO comment_history (result_id, changed_at, comment) VALUES (?1, ?2, ?3)");
    int64_t done = 0;
    while (read->Step()) {
      // A result written to the source while it is read, of a meter,
      // download or point read before it came, waits for the next copy.
      const auto meter = meters_.find(read->Int(1));
      const auto download = downloads_.find(read->Int(11));
      // A NULL point gives the end iterator, which binds NULL below. A non-NULL point missing from
      // the map skips the row.
      const auto point = read->IsNull(12) ? points_.end() : points_.find(read->Int(12));
      if (meter == meters_.end() || download == downloads_.end() || (!read->IsNull(12) && point == points_.end()))
        continue;
      add->Bind(1, meter->second);
      // Parameters 2 to 6 match source columns 2 to 6 one for one.
      for (int i = 2; i <= 6; ++i) add->Bind(i, read->Int(i));
      CopyBytes(*read, 7, *add, 7);
      add->Bind(8, std::string_view(read->Text(8)));
      add->Bind(9, read->Int(9));
      const std::string comment = read->Text(10);
      add->Bind(10, std::string_view(comment));
      add->Bind(11, download->second);
      point == points_.end() ? add->BindNull(12) : add->Bind(12, point->second);
      if (add->Step()) {
        const int64_t id = add->Int(0);
        ++counts.New;
        // History is copied only for results added here, so a result the target held keeps its own
        // history.
        history->Bind(1, read->Int(0));
        addHistory->Bind(1, id);
        while (history->Step()) {
          addHistory->Bind(2, history->Int(0));
          addHistory->Bind(3, std::string_view(history->Text(1)));
          Run(*addHistory);
        }
        history->Reset();
      }
      add->Reset();
      // done counts only rows that reach this line, since skipped rows continue before it. The
      // callback fires at every 5000th such row.
      if (progress && ++done % 5000 == 0) progress(done, counts.Results);
    }
    if (progress) progress(counts.Results, counts.Results);
    // A download added here counts as new what it brought to the target.
    auto count = to_.Prepare(
        "UPDATE downloads SET new_count = (SELECT count(*) FROM results r WHERE r.download_id = downloads.id),"
        " known_count = known_count - (SELECT count(*) FROM results r WHERE r.download_id = downloads.id)"
        " WHERE id = ?1");
    // Each added download: it arrived with its full total as known_count. If 12 of a total of 15
    // results landed under it, it ends with 12 new and 3 known.
    for (int64_t id : added_) {
      count->Bind(1, id);
      Run(*count);
    }
    counts.Downloads = int64_t(added_.size());
    return counts;
  }

 private:
  ISqlConnection& from_;
  ISqlConnection& to_;
  std::map<int64_t, int64_t> meters_;     // serial -> target id
  std::map<int64_t, int64_t> downloads_;  // source id -> target id
  std::map<int64_t, int64_t> points_;     // source id -> target id
  std::vector<int64_t> added_;            // downloads added to the target
};

}  // namespace

TCopyCounts CopyLibrary(ISqlConnection& from, ISqlConnection& to,
                        const std::function<void(int64_t, int64_t)>& progress) {
  // A read-only target is refused before any transaction is opened.
  if (to.ReadOnly()) throw ELibraryError(TLibraryFault::ReadOnly, to.Where());
  // The source and target are compared by their Where() strings, and equal strings are refused.
  if (from.Where() == to.Where()) throw ELibraryError(TLibraryFault::IsTheLibrary, to.Where(), from.Where());
  // The source read in one transaction: a file's as it was when it began.
  from.Exec("BEGIN");
  // The opening statement for the write transaction comes from the target's dialect.
  to.Exec(to.Dialect().BeginWrite);
  try {
    TCopy copy(from, to);
    copy.Meters();
    copy.Downloads();
    copy.Places();
    const TCopyCounts counts = copy.Results(progress);
    // The target commits first. The source transaction only held a consistent view for reading.
    to.Exec("COMMIT");
    from.Exec("COMMIT");
    return counts;
  } catch (...) {
    // Both connections roll back, with errors from the rollbacks swallowed, and the original
    // exception is rethrown.
    for (ISqlConnection* db : {&to, &from}) {
      try {
        db->Exec("ROLLBACK");
      } catch (const std::exception&) {
        // A connection that broke took its transaction with it.
      }
    }
    throw;
  }
}

}  // namespace tarn2
