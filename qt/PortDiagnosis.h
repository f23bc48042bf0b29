#pragma once
#include <string>

#include "i18n/Lang.h"

namespace tarn2 {

// Why a port could not be opened, in the user's language: absent, not
// permitted (naming the group that owns it and the fix), or held by another
// program.
std::u16string PortFailureText(const std::string& port, TLang lang);

}  // namespace tarn2
