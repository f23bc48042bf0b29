#pragma once
// The window's results library, without widgets: opened on first use and
// kept open. A library that cannot be opened (damaged, newer, not a library
// at all, busy) is said once; the window goes on working with meters and
// files without it.
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "archive/Tarn2Records.h"
#include "i18n/Lang.h"

namespace tarn2 {

class TLibrary;
struct TImportCounts;

class TWindowLibrary {
 public:
  // file: empty when the window keeps no library.
  explicit TWindowLibrary(std::filesystem::path file);
  ~TWindowLibrary();
  TWindowLibrary(const TWindowLibrary&) = delete;
  TWindowLibrary& operator=(const TWindowLibrary&) = delete;

  const std::filesystem::path& File() const { return file_; }
  // Another place (a file, or a server's connection string): the library
  // open now is let go and the new one opened on next use. A password is
  // for a server that asks for one, kept for this run only.
  void SetPlace(std::filesystem::path file, std::string password = {});
  // The place with the password of this run, for the windows that open
  // connections of their own; never to be shown.
  std::filesystem::path OpenName() const;
  // The place as it may be shown: a server's password left out.
  std::string ShownName() const;
  const std::string& Password() const { return password_; }
  // Asked, at most once per place in a run, when a server wants a password
  // that neither the connection string nor libpq's own files give; nullopt
  // when the user gave none.
  void SetPasswordAsker(std::function<std::optional<std::string>(const std::string& shownPlace)> ask);
  // "Results library: PATH: the file lies on a network share...", once in
  // a run, while the place is a file there; empty otherwise.
  std::u16string TakeShareWarning(TLang lang);
  // Opens the library on the first call, making it when missing; nullptr
  // when none is named or it cannot be opened (tried again next time).
  TLibrary* Get();
  // What the user should learn about the library since last asked: why it
  // could not be opened (once for the same reason in a row), or that it was
  // upgraded and where the previous file is kept. Empty when nothing new.
  std::u16string TakeNote(TLang lang);

  // Adds a batch of results from a meter or a file, in one transaction.
  // The counts, or why not in the window's language.
  struct TRecorded {
    int64_t fresh = 0, known = 0;
  };
  using TRecordResult = std::variant<TRecorded, std::u16string>;
  TRecordResult Record(const TDeviceInfo& identity, const std::string& source, const std::vector<TArchResult>& results,
                       TLang lang);

  // Why the library could not be opened the last time it was tried:
  // "/path/library.sqlite: why", after "Results library: " when titled.
  std::u16string FailureText(TLang lang, bool titled = true) const;

 private:
  std::filesystem::path file_;
  std::string password_;  // asked in this run; empty: none
  bool asked_ = false;    // the password was asked for this place
  bool shareWarned_ = false;
  std::function<std::optional<std::string>(const std::string&)> askPassword_;
  std::unique_ptr<TLibrary> library_;

  std::exception_ptr openFailure_;  // the last failure to open; null once open
  bool failureDue_ = false;         // not yet said
  std::u16string migration_;        // the upgrade, not yet said; %1 filled in later
  bool migrated_ = false;
};

// "Новых в библиотеке: 12." / "New to the library: 12."; or why the results
// were not written.
std::u16string RecordedText(const TWindowLibrary::TRecordResult& r, TLang lang);

}  // namespace tarn2
