#pragma once
// The texts of a copy of one library into another, { Russian, English }.
#include "i18n/Messages.h"

namespace tarn2::msg {
// "Copied 5000 of 20000 results"
inline constexpr TTextPair CopyProgress{u"Скопировано %1 из %2 результатов", u"Copied %1 of %2 results"};
inline constexpr TTextPair CopyDone{u"Скопировано результатов: %1, из них новых в %3: %2; добавлено загрузок: %4.",
                                    u"Copied %1 results, %2 of them new to %3; downloads added: %4."};
}  // namespace tarn2::msg
