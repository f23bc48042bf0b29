/*
 * Answers Qt's text lookups from a fixed table of Russian texts keyed by context and source text.
 * For any other pair it returns an empty string, so the lookup passes on to the translators
 * installed before this one.
 */
#include "ui/QtTextGaps.h"

#include <cstring>

namespace tarn2 {

namespace {

struct TGap {
  const char* context;
  const char* source;
  const char16_t* russian;
};

constexpr TGap kGaps[] = {
    {"QAbstractFileIconProvider", "Folder", u"Папка"},
    {"QAbstractFileIconProvider", "Drive", u"Диск"},
    {"QAbstractFileIconProvider", "File", u"Файл"},
    {"QAbstractFileIconProvider", "%1 File", u"Файл %1"},
    {"QAbstractFileIconProvider", "Shortcut", u"Ярлык"},
    {"QAbstractFileIconProvider", "Alias", u"Псевдоним"},
    {"QAbstractFileIconProvider", "Unknown", u"Неизвестно"},
    {"QAbstractFileIconProvider", "unknown", u"неизвестно"},
};

}  // namespace

QString TQtTextGaps::translate(const char* context, const char* sourceText, const char*, int) const {
  if (!context || !sourceText) return {};
  // Both strings must match byte for byte; disambiguation and plural count are ignored.
  for (const TGap& g : kGaps)
    if (std::strcmp(context, g.context) == 0 && std::strcmp(sourceText, g.source) == 0)
      return QString::fromUtf16(g.russian);
  return {};
}

}  // namespace tarn2
