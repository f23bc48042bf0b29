#pragma once
// A search of the results library off the window's thread: each search
// opens a connection of its own on the library's file (the library's WAL
// lets it read while a download writes), so that a library of a million
// results never holds up the window. A new search or Cancel drops the
// one running; its answer is never delivered.
#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "i18n/Lang.h"
#include "library/Library.h"
#include "library/SqliteConnection.h"

namespace tarn2 {

// The library on its file, for the windows that read it, or why not in the
// language when no file is set or it is not there. Throws EInOutError when
// it cannot be read.
std::variant<std::unique_ptr<TLibrary>, QString> OpenLibraryFile(const std::filesystem::path& file, TOpenMode mode,
                                                                 TLang lang);

class TLibrarySearch : public QObject {
  Q_OBJECT
 public:
  TLibrarySearch(std::filesystem::path file, QObject* parent = nullptr);
  ~TLibrarySearch() override;

  // Starts a search; failures are said in lang.
  void Start(const TLibraryQuery& query, TLang lang);
  void Cancel();
  bool Running() const { return running_; }
  // What the last search that finished found, newest first.
  const std::vector<TLibraryResult>& Found() const { return found_; }

 signals:
  void Finished();                  // Found() holds the results
  void Failed(const QString& why);  // in the language of the search

 private:
  struct TMailbox;
  void Deliver(uint64_t generation, std::shared_ptr<std::vector<TLibraryResult>> found,
               const std::optional<QString>& why);

  std::filesystem::path file_;
  std::shared_ptr<TMailbox> mailbox_;
  uint64_t generation_ = 0;
  bool running_ = false;
  std::vector<TLibraryResult> found_;
};

}  // namespace tarn2
