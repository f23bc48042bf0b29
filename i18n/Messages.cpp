#include "i18n/Messages.h"

namespace tarn2 {
namespace {
std::u16string Num(int32_t v) {
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}
}  // namespace

std::u16string StatLine(const TTextPair& prefix, int32_t duplicates, int32_t unique, int32_t fresh, TLang lang) {
  return prefix[lang] + Num(duplicates) + msg::Duplicate[lang] + Num(unique) + msg::Unique[lang] + Num(fresh) +
         msg::NewResults[lang];
}

}  // namespace tarn2
