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
  if (!link.LoadFromFile(TextPath(file))) throw TCliFailure{msg::FileUnreadable[lang] + FromUtf8(file)};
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

void SaveArchive(ITarn2& link, const std::string& file, TLang lang) {
  try {
    link.SaveToFile(TextPath(file));
  } catch (const EInOutError& e) {
    throw TCliFailure{msg::CannotWrite[lang] + FromUtf8(e.what())};
  }
}

void WriteTextFile(const std::string& file, const std::string& text, TLang lang) {
  try {
    TAtomicFileWriter w{TextPath(file)};
    for (size_t at = 0; at < text.size(); at += TAtomicFileWriter::kBufferSize) {
      const size_t n = std::min(TAtomicFileWriter::kBufferSize, text.size() - at);
      std::copy_n(text.data() + at, n, w.Space(n));
    }
    w.Commit();
  } catch (const EInOutError& e) {
    throw TCliFailure{msg::CannotWrite[lang] + FromUtf8(e.what())};
  }
}

void CheckReplaceable(const std::string& file, bool force, TLang lang) {
  std::error_code ec;
  if (!force && std::filesystem::exists(TextPath(file), ec)) throw TCliFailure{msg::FileExists[lang] + FromUtf8(file)};
}

void CheckNotAnInput(const std::string& output, const std::vector<std::string>& inputs, TLang lang) {
  for (const std::string& in : inputs) {
    std::error_code ec;  // an output that does not exist yet is no input
    if (std::filesystem::equivalent(TextPath(in), TextPath(output), ec))
      throw TCliFailure{msg::OutputIsInput[lang] + FromUtf8(output)};
  }
}

}  // namespace tarn2::cli
