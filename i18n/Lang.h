#pragma once
#include <cstdint>

namespace tarn2 {

// The user-interface language. Fixed texts built at run time are pairs
// indexed by it: { Russian, English }.
enum TLang : int32_t { ruRU = 0, enUS = 1 };

// Index of a text pair for any language value; unknown values read Russian.
inline int LangIndex(TLang lang) { return lang == enUS ? 1 : 0; }

}  // namespace tarn2
