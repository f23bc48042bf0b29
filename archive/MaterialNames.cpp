/*
 * Maps each of the four built-in groups to a constant list of name pairs indexed by TLang, and
 * derives from those lists the counts, the bounds-checked names and, past a list's end, the
 * numbered default names. Every lookup goes through List, so a group List does not know, mgNew
 * included, has no built-in names at all.
 */
#include "archive/MaterialNames.h"

#include <array>
#include <span>

#include "base/Utf.h"
#include "i18n/Messages.h"

namespace tarn2 {
namespace {

// Row r of a group's coefficient table is named by entry r and filled on reset from that group's
// factory block r, so reordering or inserting names here moves names away from their factory
// values.
constexpr TTextPair kWood[] = {
    {u"Береза", u"Birch"}, {u"Бук", u"Beech"},     {u"Дуб", u"Oak"},       {u"Ель", u"Spruce"},
    {u"Кедр", u"Cedar"},   {u"Клен", u"Maple"},    {u"Липа", u"Lime"},     {u"Лиственница", u"Larch"},
    {u"Ольха", u"Alder"},  {u"Орех", u"Walnut"},   {u"Осина", u"Aspen"},   {u"Пихта", u"Fir"},
    {u"Сосна", u"Pine"},   {u"Тополь", u"Poplar"}, {u"Ясень", u"Ashwood"},
};

constexpr TTextPair kConcrete[] = {
    {u"Тяжелый", u"Hard"},
    {u"Легкий (p=1000)", u"Light (p=1000)"},
    {u"Легкий (p=1200)", u"Light (p=1200)"},
    {u"Легкий (p=1400)", u"Light (p=1400)"},
    {u"Легкий (p=1600)", u"Light (p=1600)"},
    {u"Легкий (p=1800)", u"Light (p=1800)"},
    {u"Ячеистый (p=400)", u"Porous (p=400)"},
    {u"Ячеистый (p=600)", u"Porous (p=600)"},
    {u"Ячеистый (p=800)", u"Porous (p=800)"},
    {u"Ячеистый (p=1000)", u"Porous (p=1000)"},
    {u"Мелкозернистый", u"Fine"},
    {u"Раствор", u"Mortar"},
    {u"Стяжка", u"Cap"},
};

constexpr TTextPair kBricks[] = {
    {u"Керамический", u"Ceramic"},
    {u"Силикатный", u"Silica"},
    {u"Эффективный", u"Effective"},
};

constexpr TTextPair kBulk[] = {
    {u"Песок (M=1.2)", u"Sand (M=1.2)"},
    {u"Песок (M=1.8)", u"Sand (M=1.8)"},
    {u"Песок (M=2.8)", u"Sand (M=2.8)"},
    {u"Грунт (p=1000)", u"Soil (p=1000)"},
    {u"Грунт (p=1400)", u"Soil (p=1400)"},
    {u"Грунт (p=1800)", u"Soil (p=1800)"},
    {u"Глина (p=1500)", u"Loam (p=1500)"},
    {u"Глина (p=1800)", u"Loam (p=1800)"},
    {u"Граншлак", u"Slag"},
    {u"Пемза", u"Pumice"},
    {u"Отсев", u"Sifting"},
    {u"Зола", u"Ash"},
    {u"Щебень (3-10)", u"Breakstone (3-10)"},
    {u"Щебень (5-20)", u"Breakstone (5-20)"},
};

std::span<const TTextPair> List(int group) {
  switch (group) {
    case mgWood: return kWood;
    case mgConcrete: return kConcrete;
    case mgBricks: return kBricks;
    case mgBulk: return kBulk;
    default: return {};
  }
}

}  // namespace

int BuiltInMaterialCount(int group) { return int(List(group).size()); }

std::u16string_view BuiltInMaterialName(int group, int material, TLang lang) {
  const auto list = List(group);
  // A negative or too large index gives an empty view; a name that is found points into the static
  // lists and so never dangles.
  if (material < 0 || size_t(material) >= list.size()) return {};
  return list[size_t(material)][lang];
}

std::u16string DefaultMaterialName(int number, TLang lang) {
  return msg::MaterialPrefix[lang] + FromAscii(std::to_string(number));
}

// Past the list the number is one-based: wood material 15, the sixteenth, gets the default name of
// 16.
std::u16string CoeffMaterialName(int group, int material, TLang lang) {
  if (material >= 0 && material < BuiltInMaterialCount(group))
    return std::u16string(BuiltInMaterialName(group, material, lang));
  return DefaultMaterialName(material + 1, lang);
}

}  // namespace tarn2
