#pragma once
// The results library: every result of every meter that was downloaded or
// imported, each kept once, with the downloads that brought them, the
// sites and points they were measured at and the history of their
// comments. Standard C++ over an ISqlConnection; the engine is the
// caller's choice.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/Tarn2Records.h"
#include "base/Errors.h"
#include "i18n/Lang.h"
#include "library/LibraryError.h"
#include "library/SqlConnection.h"

namespace tarn2 {

// Why a library request failed, in the language: the engine's failures
// (busy, damaged, not found...) and the library's own.
std::u16string LibraryErrorText(const EInOutError& error, TLang lang);

// Where a batch of results came from.
struct TImportSource {
  TDeviceInfo Identity;
  int64_t When = 0;          // Unix seconds of the download or import
  std::string Operator;      // who measured, when set
  std::string Host;          // the computer's name
  std::string Source;        // the port or the file
};

struct TImportCounts {
  int64_t New = 0;
  int64_t Known = 0;
  int64_t CommentsChanged = 0;
  int64_t DownloadId = 0;
  bool operator==(const TImportCounts&) const = default;
};

struct TMeterRow {
  int64_t Id = 0;
  uint16_t Serial = 0;
  std::string Model, Series;
  int64_t FirstSeen = 0, LastSeen = 0;
  int64_t Results = 0;
};

struct TDownloadRow {
  int64_t Id = 0;
  uint16_t Serial = 0;
  int64_t When = 0;
  std::string Operator, Host, Source;
  int64_t New = 0, Known = 0;
};

struct TSite {
  std::string Name, Address, Customer, Notes;
  bool operator==(const TSite&) const = default;
};

struct TSiteRow {
  int64_t Id = 0;
  TSite Site;
  int64_t Points = 0, Results = 0;
};

struct TPointRow {
  int64_t Id = 0;
  std::string Label;
  std::optional<double> GoalMin, GoalMax;  // the point's own goal, over its material's
  bool operator==(const TPointRow&) const = default;
};

// A result as the library holds it.
struct TLibraryResult {
  int64_t Id = 0;
  uint16_t Serial = 0;
  TArchResult Result;
  int64_t DownloadId = 0;
  std::string Site, Point;  // empty when not placed
};

// What a search keeps; every field left empty lets all through.
struct TLibraryQuery {
  std::optional<std::string> Site, Point;
  std::optional<uint16_t> Serial;
  std::optional<std::u16string> Material;  // moisture results of it, named as the table shows it
  std::optional<uint32_t> From, To;        // meter seconds, inclusive
  std::u16string Text;                     // a part of the comment, in any case
  bool operator==(const TLibraryQuery&) const = default;
};

// How far a search read in chunks has come: rows read of those the search
// covers, counted when it began (a download written meanwhile may add some).
struct TQueryProgress {
  int64_t Read = 0;
  int64_t Expected = 0;
  bool operator==(const TQueryProgress&) const = default;
};
// Takes each chunk of a search's results in turn, with the progress after
// it; false stops the search there. The chunk's rows may be moved from.
using TQueryChunks = std::function<bool(std::vector<TLibraryResult>& chunk, const TQueryProgress& progress)>;

struct TCommentChange {
  int64_t When = 0;  // Unix seconds
  std::u16string Text;
  bool operator==(const TCommentChange&) const = default;
};

// What the drying log of a site is made of: its points and the moisture
// readings placed at them.
struct TLogReading {
  int64_t Point = 0;  // TPointRow::Id
  TBaseResult Result;
};
struct TSiteReadings {
  std::vector<TPointRow> Points;  // by label
  std::vector<TLogReading> Readings;
};

class TLibrary {
 public:
  // Takes the connection's database as a library: makes an empty one a
  // library of the current version, upgrades an older one in one
  // transaction after keeping a copy (MigratedFrom and KeptCopy tell), and
  // refuses a newer one or one of anything else, changing nothing.
  explicit TLibrary(std::unique_ptr<ISqlConnection> db);
  ~TLibrary();
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;

  int Version() const;
  int MigratedFrom() const { return migratedFrom_; }
  const std::string& KeptCopy() const { return keptCopy_; }
  bool ReadOnly() const;
  std::string Where() const;

  // Adds the results that are new, known by the meter's serial and the
  // result's own (datetime, Num); a known result takes a comment it has
  // never had. One transaction: all or nothing.
  TImportCounts Import(const TImportSource& source, const std::vector<TArchResult>& results);

  std::vector<TMeterRow> Meters();
  std::vector<TDownloadRow> Downloads();
  std::vector<TSiteRow> Sites();
  std::vector<TPointRow> Points(const std::string& site);
  // One site's details, without counting its results as Sites() does;
  // UnknownSite when there is no such site.
  TSite SiteDetails(const std::string& name);

  // Newest first.
  std::vector<TLibraryResult> Query(const TLibraryQuery& q);
  // The same search read chunkRows rows at a time, newest first, each
  // chunk handed to take (a chunk may hold fewer when the comment text
  // leaves rows out); the rows it covers are counted first, for progress.
  // False when take stopped it before the end.
  bool Query(const TLibraryQuery& q, size_t chunkRows, const TQueryChunks& take);

  // Makes the site or changes its details.
  void SetSite(const TSite& site);
  // Makes the point of a site (and the site) when missing and sets its own
  // goal; empty bounds leave the material's goal in force.
  void SetPointGoal(const std::string& site, const std::string& label, std::optional<double> min,
                    std::optional<double> max);
  // Places the results at the point, making the site and point when
  // missing; an unknown id refuses them all. Returns how many.
  int64_t Assign(const std::string& site, const std::string& point, const std::vector<int64_t>& ids);

  // A comment edited later: kept with when it changed.
  void SetComment(int64_t id, const std::u16string& text, int64_t when);
  // In the order written, the last being the comment held (computers' clocks
  // may disagree on when).
  std::vector<TCommentChange> CommentHistory(int64_t id);

  // The points of a site with their moisture readings; UnknownSite when
  // there is no such site.
  TSiteReadings SiteReadings(const std::string& site);

  // What is wrong, in the language; empty when the library is sound.
  std::vector<std::u16string> Check(TLang lang);
  // A consistent copy to a new file; an existing file is replaced only by a
  // complete copy.
  void Backup(const std::filesystem::path& file);

 private:
  void Open();
  void RequireWritable();
  int64_t IdOfSite(const std::string& name, bool make);
  int64_t IdOfPoint(int64_t site, const std::string& label);
  class TTransaction;

  std::unique_ptr<ISqlConnection> db_;
  int migratedFrom_ = 0;
  std::string keptCopy_;
};

// Reads a meter's serial as its title writes it ("A005") or as a number.
std::optional<uint16_t> ParseSerial(std::string_view text);
// "A005", as the title writes it.
std::string SerialText(uint16_t serial);

}  // namespace tarn2
