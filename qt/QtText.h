#pragma once
// Texts between the core, which keeps UTF-16 strings, and Qt: both hold
// UTF-16 code units, so nothing is converted, only copied or viewed.
#include <QString>
#include <QStringView>
#include <string_view>

namespace tarn2 {

inline QString ToQString(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
}

// A view of the string's code units; valid while the string is unchanged.
inline std::u16string_view View(const QString& s) { return {QStringView(s).utf16(), size_t(s.size())}; }

}  // namespace tarn2
