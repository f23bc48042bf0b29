/*
 * Finds the twin of a user-interface text by scanning the designed table and then the added rows
 * in order. The column searched is chosen by the language code: the English column when Russian is
 * the target, the Russian column otherwise. A miss or an empty twin is reported through the sink,
 * and the text comes back unchanged.
 */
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
  // The first row whose text matches decides, even when its twin is empty.
  const auto find = [&](const auto& table) -> const TTransRow* {
    for (const TTransRow& row : table)
      if ((toRussian ? row.en : row.ru) == text) return &row;
    return nullptr;
  };
  const TTransRow* row = find(TranslationTable);
  if (!row) row = find(AddedTranslationRows);
  // A row found with an empty twin ends the search: the added rows are not searched, and the text
  // is reported as having no translation.
  const std::u16string_view to = row ? (toRussian ? row->ru : row->en) : std::u16string_view();
  if (!to.empty()) return std::u16string(to);
  if (report) report(NoTranslateMessage(text));
  return std::u16string(text);
}

}  // namespace tarn2
