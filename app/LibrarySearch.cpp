#include "app/LibrarySearch.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "i18n/DryingLogTexts.h"
#include "library/LibraryTexts.h"
#include "library/ServerAddress.h"
#include "qt/QtText.h"

namespace tarn2 {

namespace {

// A progress note the window has not taken yet holds the search back once
// this many wait: the window's queue never fills with notes it cannot draw.
constexpr int kNotesAhead = 8;

}  // namespace

// One search: how its thread is told to stop, and the progress notes on
// their way to the window.
struct TLibrarySearch::TRun {
  std::mutex lock;
  std::condition_variable taken;
  int notesAhead = 0;
  bool cancelled = false;

  void Cancel() {
    {
      const std::lock_guard<std::mutex> hold(lock);
      cancelled = true;
    }
    taken.notify_all();
  }
  // False once cancelled; waits while the window is behind.
  bool Sent() {
    std::unique_lock<std::mutex> hold(lock);
    ++notesAhead;
    taken.wait(hold, [this] { return cancelled || notesAhead < kNotesAhead; });
    return !cancelled;
  }
  void Took() {
    {
      const std::lock_guard<std::mutex> hold(lock);
      --notesAhead;
    }
    taken.notify_all();
  }
  bool Cancelled() {
    const std::lock_guard<std::mutex> hold(lock);
    return cancelled;
  }
};

namespace {

// The search on a connection of its own, read in chunks into found;
// sent(progress) after each, false to stop. Why it failed, in the language.
std::optional<QString> SearchOnce(const std::filesystem::path& file, const TLibraryQuery& query, TLang lang, size_t chunkRows,
                                  TFoundResults& found, int64_t& read,
                                  const std::function<bool(const TQueryProgress&)>& sent) {
  try {
    auto opened = OpenLibraryFile(file, TOpenMode::ReadOnly, lang);
    if (QString* why = std::get_if<QString>(&opened)) return std::move(*why);
    const std::unique_ptr<TLibrary>& library = std::get<std::unique_ptr<TLibrary>>(opened);
    std::map<std::pair<std::string, std::string>, uint32_t> places;
    library->Query(query, chunkRows, [&](std::vector<TLibraryResult>& chunk, const TQueryProgress& progress) {
      read = progress.Read;
      if (found.Results.capacity() == 0) {
        // Room for every row counted, once: the rows are never moved while
        // the vectors grow, and pages never written take no memory.
        found.Results.reserve(size_t(progress.Expected));
        found.Serials.reserve(size_t(progress.Expected));
        found.Places.reserve(size_t(progress.Expected));
      }
      for (TLibraryResult& r : chunk) {
        uint32_t place = 0;
        if (!r.Site.empty() || !r.Point.empty()) {
          auto [at, made] = places.try_emplace({r.Site, r.Point}, uint32_t(found.PlaceNames.size()));
          if (made) found.PlaceNames.push_back(at->first);
          place = at->second;
        }
        found.Results.push_back(std::move(r.Result));
        found.Serials.push_back(r.Serial);
        found.Places.push_back(place);
      }
      return sent(progress);
    });
  } catch (const EInOutError& e) {
    found.Clear();
    return ToQString(LibraryErrorText(e, lang));
  } catch (const std::bad_alloc&) {
    found.Clear();
    return ToQString(msg::LibraryWord[lang] + FromUtf8(ShownLibraryName(PathText(file))) + u": " +
                     msg::LibraryTooMany[lang]);
  }
  return std::nullopt;
}

}  // namespace

// The search threads outlive nothing they do not own: they reach the
// window's object only through the mailbox, under its lock, and find it
// empty once the object is gone.
struct TLibrarySearch::TMailbox {
  std::mutex lock;
  TLibrarySearch* owner = nullptr;
};

TLibrarySearch::TLibrarySearch(std::filesystem::path file, QObject* parent)
    : QObject(parent), file_(std::move(file)), mailbox_(std::make_shared<TMailbox>()) {
  setObjectName(QStringLiteral("LibrarySearch"));
  mailbox_->owner = this;
}

TLibrarySearch::~TLibrarySearch() {
  // A search nobody will see stops reading.
  if (running_) running_->Cancel();
  const std::lock_guard<std::mutex> hold(mailbox_->lock);
  mailbox_->owner = nullptr;
}

void TLibrarySearch::Start(const TLibraryQuery& query, TLang lang) {
  Cancel();
  found_.Clear();  // the last answer is not held beside the next
  auto run = std::make_shared<TRun>();
  running_ = run;
  std::thread([mailbox = mailbox_, file = file_, query, lang, run, chunkRows = chunkRows_] {
    const auto post = [&](auto call) {
      const std::lock_guard<std::mutex> hold(mailbox->lock);
      if (TLibrarySearch* owner = mailbox->owner) {
        QMetaObject::invokeMethod(owner, [owner, call] { call(owner); }, Qt::QueuedConnection);
        return true;
      }
      return false;
    };
    auto found = std::make_shared<TFoundResults>();
    int64_t read = 0;
    const std::optional<QString> why = SearchOnce(file, query, lang, chunkRows, *found, read, [&](const TQueryProgress& progress) {
      if (run->Cancelled() || !post([run, progress](TLibrarySearch* owner) { owner->Told(run, progress); }))
        return false;
      return run->Sent();
    });
    if (run->Cancelled()) found.reset();  // let go here, not on the window's thread
    post([run, found, why, read](TLibrarySearch* owner) { owner->Deliver(run, found, why, read); });
  }).detach();
}

void TLibrarySearch::Cancel() {
  if (!running_) return;
  running_->Cancel();
  running_.reset();
}

bool TLibrarySearch::HandOver(const std::function<bool(std::vector<TArchResult>&)>& take) {
  if (!take(found_.Results)) return false;
  found_.Clear();
  return true;
}

void TLibrarySearch::Told(const std::shared_ptr<TRun>& run, TQueryProgress progress) {
  run->Took();
  if (run == running_) emit Progress(progress.Read, progress.Expected);
}

void TLibrarySearch::Deliver(const std::shared_ptr<TRun>& run, std::shared_ptr<TFoundResults> found,
                             const std::optional<QString>& why, int64_t read) {
  if (run != running_) {  // cancelled, or a newer search is on its way
    emit Stopped(read);
    return;
  }
  running_.reset();
  if (why) {
    found_.Clear();
    emit Failed(*why);
    return;
  }
  found_ = std::move(*found);
  emit Finished();
}

}  // namespace tarn2
