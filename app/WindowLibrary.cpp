/*
 * Keeps the window's library open between calls: Get opens it on first use from the place given to
 * the constructor or SetPlace, and asks the asker for a server password when one is needed. A
 * failed open is kept as an exception pointer that FailureText turns into text. failureDue_ and
 * migrated_ mark news that TakeNote hands out once. Record imports through Get and returns the
 * counts or a reason, which RecordedText words for the user.
 */
#include "app/WindowLibrary.h"

#include <QString>
#include <QSysInfo>
#include <ctime>

#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "library/Library.h"
#include "library/LibraryTexts.h"
#include "library/LibraryPlace.h"
#include "library/PgConnection.h"
#include "library/PgError.h"
#include "library/ServerAddress.h"
#include "library/SqliteConnection.h"

namespace tarn2 {

namespace {

std::u16string Number(int64_t n) { return FromAscii(std::to_string(n)); }

}  // namespace

TWindowLibrary::TWindowLibrary(std::filesystem::path file) : file_(std::move(file)) {}

TWindowLibrary::~TWindowLibrary() = default;

void TWindowLibrary::SetPlace(std::filesystem::path file, std::string password) {
  library_.reset();
  file_ = std::move(file);
  password_ = std::move(password);
  // A password given with the place counts as asked, so the asker is not called for it unless the
  // server refuses it.
  asked_ = !password_.empty();
  openFailure_ = nullptr;
  failureDue_ = false;
  migrated_ = false;
}

std::filesystem::path TWindowLibrary::OpenName() const {
  if (password_.empty()) return file_;
  return TextPath(WithPassword(PathText(file_), password_));
}

std::string TWindowLibrary::ShownName() const { return ShownLibraryName(PathText(file_)); }

void TWindowLibrary::SetPasswordAsker(std::function<std::optional<std::string>(const std::string&)> ask) {
  askPassword_ = std::move(ask);
}

std::u16string TWindowLibrary::TakeShareWarning(TLang lang) {
  const std::string name = PathText(file_);
  // Only a file on a network share warns, and only once in a run; a server or an empty place never
  // does.
  if (shareWarned_ || file_.empty() || IsServerLibrary(name) || LibraryPlaceOf(file_) != TLibraryPlace::Network)
    return {};
  shareWarned_ = true;
  return NetworkLibraryWarning(name, lang);
}

TLibrary* TWindowLibrary::Get() {
  if (library_ || file_.empty()) return library_.get();
  try {
    // A team's library on a server is named by its address instead of a file.
    const std::string name = PathText(file_);
    std::error_code ec;
    // A server place has no folder to make; an error making one is left for the open below to
    // report.
    if (!IsServerLibrary(name)) std::filesystem::create_directories(file_.parent_path(), ec);
    try {
      library_ = std::make_unique<TLibrary>(OpenLibraryDatabase(PathText(OpenName()), TOpenMode::Create));
    } catch (const EServerError& e) {
      // A password refused is forgotten, so that it may be asked again; one
      // the server asks for is asked once in a run.
      if (e.Fault == TServerFault::BadPassword && !password_.empty()) {
        password_.clear();
        asked_ = false;
      }
      // Any fault other than a request for a password, a second request for this place, or having
      // no asker leaves the error to the caller.
      if (e.Fault != TServerFault::NeedsPassword || asked_ || !askPassword_) throw;
      asked_ = true;
      const std::optional<std::string> given = askPassword_(ShownName());
      // A cancelled or empty answer rethrows the request; asked_ stays true, so later calls fail
      // without asking again.
      if (!given || given->empty()) throw;
      password_ = *given;
      library_ = std::make_unique<TLibrary>(OpenLibraryDatabase(PathText(OpenName()), TOpenMode::Create));
    }
    openFailure_ = nullptr;
    if (library_->MigratedFrom()) {
      migrated_ = true;
      // Stored as the version, a newline, then where the previous file is kept; TakeNote splits it
      // at the first newline.
      migration_ = FromAscii(std::to_string(library_->Version())) + u'\n' + FromUtf8(library_->KeptCopy());
    }
  } catch (const EInOutError& e) {
    // The same reason again is not said again.
    const bool same =
        openFailure_ && FailureText(enUS, false) == FromUtf8(ShownName()) + u": " + LibraryErrorText(e, enUS);
    // The comparison above reads the previous failure, so it must run before that failure is
    // replaced; English text is compared so that the window's language does not matter.
    openFailure_ = std::current_exception();
    failureDue_ = failureDue_ || !same;
  }
  return library_.get();
}

std::u16string TWindowLibrary::TakeNote(TLang lang) {
  std::u16string note;
  // A failure goes first, and the upgrade note waits for the next call.
  if (failureDue_ && openFailure_) {
    note = FailureText(lang);
    failureDue_ = false;
  } else if (migrated_) {
    const size_t cut = migration_.find(u'\n');
    std::u16string text = msg::LibraryMigrated[lang];
    // For example "3\n/old/library.sqlite" puts 3 in place of %1 and appends the path after the
    // message.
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
    return (titled ? msg::LibraryWord[lang] : std::u16string()) + FromUtf8(ShownName()) + u": " +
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
  // Only the count of new results is shown; a reason follows the not-saved message.
  if (const std::u16string* why = std::get_if<std::u16string>(&r)) return msg::LibraryNotSaved[lang] + *why;
  return msg::LibraryNewCount[lang] + Number(std::get<TWindowLibrary::TRecorded>(r).fresh) + u".";
}

}  // namespace tarn2
