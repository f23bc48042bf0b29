#include "app/WindowLibrary.h"

#include <QString>
#include <QSysInfo>
#include <ctime>

#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "library/Library.h"
#include "library/LibraryTexts.h"
#include "library/PgConnection.h"
#include "library/SqliteConnection.h"

namespace tarn2 {

namespace {

std::u16string Number(int64_t n) { return FromAscii(std::to_string(n)); }

}  // namespace

TWindowLibrary::TWindowLibrary(std::filesystem::path file) : file_(std::move(file)) {}

TWindowLibrary::~TWindowLibrary() = default;

TLibrary* TWindowLibrary::Get() {
  if (library_ || file_.empty()) return library_.get();
  try {
    // A team's library on a server is named by its address instead of a file.
    const std::string name = PathText(file_);
    std::error_code ec;
    if (!IsServerLibrary(name)) std::filesystem::create_directories(file_.parent_path(), ec);
    library_ = std::make_unique<TLibrary>(OpenLibraryDatabase(name, TOpenMode::Create));
    openFailure_ = nullptr;
    if (library_->MigratedFrom()) {
      migrated_ = true;
      migration_ = FromAscii(std::to_string(library_->Version())) + u'\n' + FromUtf8(library_->KeptCopy());
    }
  } catch (const EInOutError& e) {
    // The same reason again is not said again.
    const bool same =
        openFailure_ && FailureText(enUS, false) == FromUtf8(PathText(file_)) + u": " + LibraryErrorText(e, enUS);
    openFailure_ = std::current_exception();
    failureDue_ = failureDue_ || !same;
  }
  return library_.get();
}

std::u16string TWindowLibrary::TakeNote(TLang lang) {
  std::u16string note;
  if (failureDue_ && openFailure_) {
    note = FailureText(lang);
    failureDue_ = false;
  } else if (migrated_) {
    const size_t cut = migration_.find(u'\n');
    std::u16string text = msg::LibraryMigrated[lang];
    text.replace(text.find(u"%1"), 2, migration_.substr(0, cut));
    note = text + migration_.substr(cut + 1);
    migrated_ = false;
  }
  return note;
}

std::u16string TWindowLibrary::FailureText(TLang lang, bool titled) const {
  if (!openFailure_) return {};
  try {
    std::rethrow_exception(openFailure_);
  } catch (const EInOutError& e) {
    return (titled ? msg::LibraryWord[lang] : std::u16string()) + FromUtf8(PathText(file_)) + u": " +
           LibraryErrorText(e, lang);
  }
  return {};
}

TWindowLibrary::TRecordResult TWindowLibrary::Record(const TDeviceInfo& identity, const std::string& source,
                                                     const std::vector<TArchResult>& results, TLang lang) {
  TLibrary* library = Get();
  if (!library) {
    failureDue_ = false;  // said here
    return FailureText(lang, false);
  }
  TImportSource from;
  from.Identity = identity;
  from.When = int64_t(std::time(nullptr));
  from.Host = QSysInfo::machineHostName().toStdString();
  from.Source = source;
  try {
    const TImportCounts c = library->Import(from, results);
    return TRecorded{c.New, c.Known};
  } catch (const EInOutError& e) {
    return LibraryErrorText(e, lang);
  }
}

std::u16string RecordedText(const TWindowLibrary::TRecordResult& r, TLang lang) {
  if (const std::u16string* why = std::get_if<std::u16string>(&r)) return msg::LibraryNotSaved[lang] + *why;
  return msg::LibraryNewCount[lang] + Number(std::get<TWindowLibrary::TRecorded>(r).fresh) + u".";
}

}  // namespace tarn2
