#pragma once
// Names of the materials: the built-in lists of the groups wood, concrete,
// bricks and bulk materials, and the default names of the user's materials.
#include <string>
#include <string_view>

#include "i18n/Lang.h"

namespace tarn2 {

// Groups of the coefficient table.
enum TMatGroup : int { mgWood = 0, mgConcrete = 1, mgBricks = 2, mgBulk = 3, mgNew = 4 };

// Number of built-in names of a group: 15, 13, 3, 14; 0 for the new materials.
int BuiltInMaterialCount(int group);
// The built-in name, or empty past the group's list.
std::u16string_view BuiltInMaterialName(int group, int material, TLang lang);
// "Материал-7" / "Material-7".
std::u16string DefaultMaterialName(int number, TLang lang);
// The name a coefficient table shows for a material of groups 0..3: the
// built-in one, or the default name of its number for a meter that holds
// more materials than the built-in list.
std::u16string CoeffMaterialName(int group, int material, TLang lang);

}  // namespace tarn2
