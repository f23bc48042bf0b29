#pragma once
// A search of the results library off the window's thread: each search
// opens a connection of its own on the library's place (a file's WAL lets
// it read while a download writes; a server serves both at once), so that a
// library of a million results never holds up the window. It reads in
// chunks and tells its progress after each; a new search or Cancel stops the
// one running at its next chunk, and its answer is never delivered.
#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "app/LibraryOpen.h"
#include "i18n/Lang.h"
#include "library/Library.h"
#include "library/SqliteConnection.h"

namespace tarn2 {

// What a search found, kept as compactly as the window lists it: the
// results as the table takes them and, beside each, its meter and its
// place, each site and point written once however many results it holds.
struct TFoundResults {
  std::vector<TArchResult> Results;
  std::vector<uint16_t> Serials;
  std::vector<uint32_t> Places;  // into PlaceNames; 0: not placed
  std::vector<std::pair<std::string, std::string>> PlaceNames{{}};  // site, point

  size_t size() const { return Results.size(); }
  bool empty() const { return Results.empty(); }
  const std::string& Site(size_t row) const { return PlaceNames[Places[row]].first; }
  const std::string& Point(size_t row) const { return PlaceNames[Places[row]].second; }
  void Clear() { *this = {}; }
};

class TLibrarySearch : public QObject {
  Q_OBJECT
 public:
  TLibrarySearch(std::filesystem::path file, QObject* parent = nullptr);
  ~TLibrarySearch() override;

  // Starts a search; failures are said in lang.
  void Start(const TLibraryQuery& query, TLang lang);
  // Stops the search running: its thread ends at the next chunk and its
  // answer is never delivered.
  void Cancel();
  bool Running() const { return running_ != nullptr; }
  // Rows read at a time, between which progress is told and Cancel is heard.
  void SetChunkRows(size_t rows) { chunkRows_ = rows; }
  // What the last search that finished found, newest first; empty while
  // the next one runs.
  const TFoundResults& Found() const { return found_; }
  // Offers the results found to take (moving them out); when taken, says
  // true and lets the rest of what was found go.
  bool HandOver(const std::function<bool(std::vector<TArchResult>&)>& take);

 signals:
  void Progress(qint64 read, qint64 expected);  // rows read of those the search covers
  void Finished();                              // Found() holds the results
  void Failed(const QString& why);              // in the language of the search
  // A search cancelled or replaced has ended its work, after reading this many rows.
  void Stopped(qint64 read);

 private:
  struct TMailbox;
  struct TRun;
  void Told(const std::shared_ptr<TRun>& run, TQueryProgress progress);
  void Deliver(const std::shared_ptr<TRun>& run, std::shared_ptr<TFoundResults> found, const std::optional<QString>& why,
               int64_t read);

  std::filesystem::path file_;
  std::shared_ptr<TMailbox> mailbox_;
  std::shared_ptr<TRun> running_;  // the search whose answer is awaited
  size_t chunkRows_ = 4096;
  TFoundResults found_;
};

}  // namespace tarn2
