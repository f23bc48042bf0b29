#include "i18n/trans.h"

namespace tarn2 {

std::u16string_view LangCode(int32_t lang) { return lang == 0 ? kLangCodeRu : kLangCodeEn; }

std::u16string NoTranslateMessage(std::u16string_view text) {
  std::u16string message = u"No translate for:\r";
  message += text;
  return message;
}

std::u16string TranslateText(std::u16string_view text, std::u16string_view langCode, const TTranslateSink& report) {
  if (text.empty()) return std::u16string();
  const bool toRussian = langCode == kLangCodeRu;
  for (const TTransRow& row : TranslationTable) {
    const std::u16string_view from = toRussian ? row.en : row.ru;
    const std::u16string_view to = toRussian ? row.ru : row.en;
    if (from == text) {
      if (!to.empty()) return std::u16string(to);
      break;
    }
  }
  if (report) report(NoTranslateMessage(text));
  return std::u16string(text);
}

}  // namespace tarn2
