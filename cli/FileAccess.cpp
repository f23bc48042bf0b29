#include "cli/FileAccess.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Utf.h"
#include "cli/CliOutput.h"
#include "qt/SystemComPort.h"

namespace tarn2::cli {

std::shared_ptr<TTarn2Base> MakeOfflineLink(TLang lang) {
  auto link = TTarn2Base::Create(MakeSystemComPort());
  link->SetLang(lang);
  return link;
}

void LoadArchive(ITarn2& link, const std::string& file, TLang lang) {
  if (const std::optional<TError> why = link.LoadResults(TextPath(file)))
    throw TCliFailure{msg::FileUnreadable[lang] + FromUtf8(file) + u"\n" + FileErrorText(*why, lang)};
}

void ReserveForFiles(TTarn2Base& link, const std::vector<std::string>& files) {
  // An entry takes at least 48 bytes. Room reserved beyond what arrives is
  // never touched, and so costs no memory.
  constexpr uintmax_t kLeastEntry = 48;
  uintmax_t entries = 0;
  for (const std::string& file : files) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(TextPath(file), ec);
    if (!ec) entries += size / kLeastEntry;
  }
  try {
    link.Store().Reserve(link.Store().size() + size_t(std::min<uintmax_t>(entries, 64u << 20)));
  } catch (const std::exception&) {
    // Without the room the loads take it as they go.
  }
}

[[noreturn]] void FailToWrite(const std::string& file, const TError& error, TLang lang) {
  throw TCliFailure{msg::CannotWrite[lang] + FromUtf8(file) + u"\n" + FileErrorText(error, lang)};
}

void SaveArchive(ITarn2& link, const std::string& file, TLang lang) {
  try {
    link.SaveToFile(TextPath(file));
  } catch (const EInOutError& e) {
    FailToWrite(file, e.Error, lang);
  }
}

void WriteTextFile(const std::string& file, const std::string& text, TLang lang) {
  try {
    WriteWholeFile(TextPath(file), text);
  } catch (const EInOutError& e) {
    FailToWrite(file, e.Error, lang);
  }
}

void CheckReplaceable(const std::string& file, bool force, TLang lang) {
  std::error_code ec;
  // Checked before anything is written, so that a report of several page
  // files stops before the first; the writers refuse such a file as well.
  const auto status = std::filesystem::status(TextPath(file), ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw TCliFailure{msg::CannotWrite[lang] + FromUtf8(file) + u": " + msg::NotARegularFile[lang]};
  if (!force && std::filesystem::exists(status)) throw TCliFailure{msg::FileExists[lang] + FromUtf8(file)};
}

void CheckNotAnInput(const std::string& output, const std::vector<std::string>& inputs, TLang lang) {
  for (const std::string& in : inputs) {
    std::error_code ec;  // an output that does not exist yet is no input
    if (std::filesystem::equivalent(TextPath(in), TextPath(output), ec))
      throw TCliFailure{msg::OutputIsInput[lang] + FromUtf8(output)};
  }
}

}  // namespace tarn2::cli
