#pragma once
// The box of a failed file command: what failed, with the file's name, and
// under it why, in the user's language.
#include <QString>

#include "base/Errors.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"

namespace tarn2 {

inline QString FileFailureText(const TTextPair& headline, const QString& file, const TError& error, TLang lang) {
  return ToQString(headline[lang]) + file + QStringLiteral("\n\n") + ToQString(FileErrorText(error, lang));
}

}  // namespace tarn2
