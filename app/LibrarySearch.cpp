#include "app/LibrarySearch.h"

#include <mutex>
#include <optional>
#include <thread>

#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "i18n/DryingLogTexts.h"
#include "library/LibraryTexts.h"
#include "qt/QtText.h"

namespace tarn2 {

namespace {

// The search on a connection of its own; why it failed, in the language.
std::optional<QString> SearchOnce(const std::filesystem::path& file, const TLibraryQuery& query, TLang lang,
                                  std::vector<TLibraryResult>& found) {
  try {
    auto opened = OpenLibraryFile(file, TOpenMode::ReadOnly, lang);
    if (QString* why = std::get_if<QString>(&opened)) return std::move(*why);
    found = std::get<std::unique_ptr<TLibrary>>(opened)->Query(query);
  } catch (const EInOutError& e) {
    return ToQString(LibraryErrorText(e, lang));
  } catch (const std::bad_alloc&) {
    found.clear();
    return ToQString(msg::LibraryWord[lang] + FromUtf8(PathText(file)) + u": " + msg::LibraryTooMany[lang]);
  }
  return std::nullopt;
}

}  // namespace

std::variant<std::unique_ptr<TLibrary>, QString> OpenLibraryFile(const std::filesystem::path& file, TOpenMode mode,
                                                                 TLang lang) {
  std::error_code ec;
  if (file.empty()) return ToQString(msg::LibraryNone[lang]);
  if (!std::filesystem::exists(file, ec))
    return ToQString(msg::LibraryWord[lang] + FromUtf8(PathText(file)) + u": " + msg::LibraryMissing[lang]);
  // Another program writing is waited for briefly: a window waits for it.
  return std::make_unique<TLibrary>(OpenSqlite(file, mode, std::chrono::seconds(1)));
}

// The search threads outlive nothing they do not own: they reach the
// window's object only through the mailbox, under its lock, and find it
// empty once the object is gone.
struct TLibrarySearch::TMailbox {
  std::mutex lock;
  TLibrarySearch* owner = nullptr;
};

TLibrarySearch::TLibrarySearch(std::filesystem::path file, QObject* parent)
    : QObject(parent), file_(std::move(file)), mailbox_(std::make_shared<TMailbox>()) {
  mailbox_->owner = this;
}

TLibrarySearch::~TLibrarySearch() {
  const std::lock_guard<std::mutex> hold(mailbox_->lock);
  mailbox_->owner = nullptr;
}

void TLibrarySearch::Start(const TLibraryQuery& query, TLang lang) {
  const uint64_t generation = ++generation_;
  running_ = true;
  std::thread([mailbox = mailbox_, file = file_, query, lang, generation] {
    auto found = std::make_shared<std::vector<TLibraryResult>>();
    const std::optional<QString> why = SearchOnce(file, query, lang, *found);
    const std::lock_guard<std::mutex> hold(mailbox->lock);
    if (TLibrarySearch* owner = mailbox->owner)
      QMetaObject::invokeMethod(
          owner, [owner, generation, found, why] { owner->Deliver(generation, found, why); }, Qt::QueuedConnection);
  }).detach();
}

void TLibrarySearch::Cancel() {
  ++generation_;
  running_ = false;
}

void TLibrarySearch::Deliver(uint64_t generation, std::shared_ptr<std::vector<TLibraryResult>> found,
                             const std::optional<QString>& why) {
  if (generation != generation_) return;  // cancelled, or a newer search is on its way
  running_ = false;
  if (why) {
    emit Failed(*why);
    return;
  }
  found_ = std::move(*found);
  emit Finished();
}

}  // namespace tarn2
