/*
 * Tests the built-in TranslationTable and TranslateText, which looks up an exact text on one side
 * of a row and returns the other side. A text that is not found comes back unchanged and is
 * reported through the sink. Rows are addressed by 1-based number through Row. Texts are compared
 * as hex code units, so a look-alike character cannot pass. AddedTranslationRows and LangCode are
 * checked as well.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "base/Utf.h"
#include "i18n/trans.h"

namespace tarn2 {
namespace {

// Collects the messages of missing texts.
struct Recorder {
  std::vector<std::u16string> messages;
  TTranslateSink Sink() {
    return [this](std::u16string_view m) { messages.emplace_back(m); };
  }
};

// Rows are numbered from 1. at() throws for 0 or past the end, so a bad row number fails the test
// instead of reading outside the table.
const TTransRow& Row(size_t number) { return TranslationTable.at(number - 1); }

// Each UTF-16 code unit is printed as four hex digits. A failure then shows, for example, 0441
// (Cyrillic es) against 0063 (Latin c).
std::string Hex(std::u16string_view s) {
  std::string out;
  char buf[8];
  for (char16_t c : s) {
    std::snprintf(buf, sizeof buf, "%04X ", unsigned(c));
    out += buf;
  }
  return out;
}

TEST(TranslationTable, HasItsRowsWithTheirExactCodeUnits) {
  // ASSERT, not EXPECT: later lookups by row number up to 84 depend on this size.
  ASSERT_EQ(TranslationTable.size(), 84u);
  const struct {
    size_t row;
    std::u16string ru, en;
  } rows[] = {
      {1, u"TARN-2.Connect", u"TARN-2.Connect"},
      {2, u"", u""},
      {10, u"Редактирование коэффициентов", u"Edit \x0441oefficients"},
      {15, u"Сохранить как...", u"Save as\x2026"},
      {19, u"Параметры", u"Paremeters"},
      {22, u"кгс/см\x00B2", u"kgf/cm\x00B2"},
      {25, u"Язык(Language)", u"Language(Язык)"},
      {57, u"OK", u"OK"},
      {80, u"Редактирование коэффициентов", u"Editing \x0441oefficients"},
      {84, u"Имена каналов", u"Channel names"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "row " << r.row);
    EXPECT_EQ(Hex(Row(r.row).ru), Hex(r.ru));
    EXPECT_EQ(Hex(Row(r.row).en), Hex(r.en));
  }
  // The odd characters, spelled as code units so that a look-alike cannot pass.
  EXPECT_EQ(Row(10).en.substr(5, 1), u"\x0441");
  EXPECT_NE(Row(10).en, u"Edit coefficients");
  EXPECT_EQ(Row(15).en.back(), u'\x2026');
  // The Russian side keeps three separate dots, while the English side in row 15 ends in the
  // single ellipsis character.
  EXPECT_EQ(Row(15).ru.substr(Row(15).ru.size() - 3), u"...");
  EXPECT_EQ(Row(22).ru.back(), u'\x00B2');
}

TEST(TranslationTable, EqualRowsAndSharedTextsAreExactlyTheKnownOnes) {
  std::set<size_t> equal;
  std::set<std::u16string_view> ru, en;
  std::vector<size_t> sharedRu, sharedEn;
  for (size_t i = 0; i < TranslationTable.size(); ++i) {
    const TTransRow& row = TranslationTable[i];
    // Row 2 is empty in both languages, so it is left out of the emptiness and sharing checks. i +
    // 1 turns the index into a row number.
    if (i + 1 == 2) continue;
    EXPECT_FALSE(row.ru.empty() || row.en.empty()) << "row " << i + 1;
    if (row.ru == row.en) equal.insert(i + 1);
    // insert reports false for a repeated text. Only the later rows of a repeat are recorded; the
    // first one is not.
    if (!ru.insert(row.ru).second) sharedRu.push_back(i + 1);
    if (!en.insert(row.en).second) sharedEn.push_back(i + 1);
  }
  EXPECT_EQ(equal, (std::set<size_t>{1, 3, 16, 26, 27, 42, 43, 45, 46, 53, 57}));
  EXPECT_EQ(sharedRu, std::vector<size_t>{80});  // shares row 10's Russian text
  EXPECT_TRUE(sharedEn.empty());
}

TEST(TranslationTable, ContactRowsCarryTheAboutWindowTexts) {
  const struct {
    size_t row;
    std::u16string_view ru, en;
  } rows[] = {
      {42, contact::Phones, contact::Phones},
      {43, contact::EMailGeneral, contact::EMailGeneral},
      {45, contact::EMailService, contact::EMailService},
      {46, contact::EMailSupport, contact::EMailSupport},
      {53, contact::WebSite, contact::WebSite},
      {54, contact::WebHintRu, contact::WebHintEn},
      {55, contact::NoticeRu, contact::NoticeEn},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "row " << r.row);
    EXPECT_EQ(Row(r.row).ru, r.ru);
    EXPECT_EQ(Row(r.row).en, r.en);
    // Guards against the contact constants being empty, where an empty-equals-empty comparison
    // would pass for any row.
    EXPECT_FALSE(r.ru.empty());
  }
  EXPECT_NE(contact::WebHintRu, contact::WebHintEn);
  EXPECT_NE(contact::NoticeRu, contact::NoticeEn);
}

// reported means the sink must get exactly one message. Otherwise it must get none.
struct LookupCase {
  const char* name;
  std::u16string text;
  std::u16string code;
  std::u16string expected;
  bool reported;
};

TEST(TranslateText, LooksUpExactTextsAndReportsTheRest) {
  // Lookup is exact: case, blanks and look-alike letters all matter. A text already in the target
  // language counts as unknown. Empty text comes back empty with no report. Only the code "RU"
  // selects Russian; "ru", "", "DE" and "EN" all give English.
  const LookupCase cases[] = {
      {"empty text, English target", u"", u"EN", u"", false},
      {"empty text, Russian target", u"", u"RU", u"", false},
      {"Russian to English", u"Открыть", u"EN", u"Open", false},
      {"English to Russian", u"Open", u"RU", u"Открыть", false},
      {"first of two rows wins", u"Редактирование коэффициентов", u"EN", u"Edit \x0441oefficients", false},
      {"row 10 back", u"Edit \x0441oefficients", u"RU", u"Редактирование коэффициентов", false},
      {"row 80 back", u"Editing \x0441oefficients", u"RU", u"Редактирование коэффициентов", false},
      {"ellipsis", u"Сохранить как...", u"EN", u"Save as\x2026", false},
      {"ellipsis back", u"Save as\x2026", u"RU", u"Сохранить как...", false},
      {"three dots are not an ellipsis", u"Save as...", u"RU", u"Save as...", true},
      {"equal row to English", u"TARN-2.Connect", u"EN", u"TARN-2.Connect", false},
      {"equal row to Russian", u"OK", u"RU", u"OK", false},
      {"equal Cyrillic row to English", u"Русский", u"EN", u"Русский", false},
      {"contact row", std::u16string(contact::EMailService), u"RU", std::u16string(contact::EMailService), false},
      {"already in the target language", u"Open", u"EN", u"Open", true},
      {"already Russian", u"Открыть", u"RU", u"Открыть", true},
      {"Latin c in row 10", u"Edit coefficients", u"RU", u"Edit coefficients", true},
      {"different case", u"open", u"RU", u"open", true},
      {"trailing blank", u"Открыть ", u"EN", u"Открыть ", true},
      {"leading blank", u" Open", u"RU", u" Open", true},
      {"unknown text", u"Неизвестно", u"EN", u"Неизвестно", true},
      {"lower-case code is English", u"Открыть", u"ru", u"Open", false},
      {"code en is English", u"Открыть", u"en", u"Open", false},
      {"empty code is English", u"Открыть", u"", u"Open", false},
      {"any other code is English", u"Открыть", u"DE", u"Open", false},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder rec;
    EXPECT_EQ(Hex(TranslateText(c.text, c.code, rec.Sink())), Hex(c.expected));
    if (c.reported) {
      ASSERT_EQ(rec.messages.size(), 1u);
      // The report is "No translate for:" followed by CR and then the text as given.
      EXPECT_EQ(rec.messages[0], u"No translate for:\r" + c.text);
    } else {
      EXPECT_TRUE(rec.messages.empty());
    }
  }
}

TEST(TranslateText, EveryRowGoesToEnglishAndBack) {
  Recorder rec;
  for (size_t i = 0; i < TranslationTable.size(); ++i) {
    const TTransRow& row = TranslationTable[i];
    // Skips row 2, whose empty text the loop's round trip does not cover.
    if (row.ru.empty()) continue;
    SCOPED_TRACE(testing::Message() << "row " << i + 1 << " " << ToUtf8(row.ru));
    const std::u16string en = TranslateText(row.ru, kLangCodeEn, rec.Sink());
    // Row 80 shares its Russian text with row 10, which comes first.
    EXPECT_EQ(en, i + 1 == 80 ? Row(10).en : row.en);
    EXPECT_EQ(TranslateText(row.en, kLangCodeRu, rec.Sink()), row.ru);
  }
  EXPECT_TRUE(rec.messages.empty());
}

// The program's own rows translate both ways and take no designed text.
TEST(TranslateText, AddedRowsGoBothWaysWithoutShadowingDesignedOnes) {
  Recorder rec;
  for (const TTransRow& row : AddedTranslationRows) {
    SCOPED_TRACE(ToUtf8(row.ru));
    for (const TTransRow& designed : TranslationTable) {
      EXPECT_NE(designed.ru, row.ru);
      EXPECT_NE(designed.en, row.en);
    }
    EXPECT_EQ(TranslateText(row.ru, kLangCodeEn, rec.Sink()), row.en);
    EXPECT_EQ(TranslateText(row.en, kLangCodeRu, rec.Sink()), row.ru);
  }
  EXPECT_TRUE(rec.messages.empty());
}

TEST(TranslateText, AnEmptySinkDropsTheReport) {
  // A default-constructed sink is empty. TranslateText must not call it, and still returns the
  // unknown text unchanged.
  EXPECT_EQ(TranslateText(u"Неизвестно", kLangCodeEn, TTranslateSink()), u"Неизвестно");
}

TEST(LangCode, IsRuForRussianAndEnForEveryOtherValue) {
  // Only 0 gives RU; 1, -1 and 7 all give EN.
  EXPECT_EQ(LangCode(0), u"RU");
  EXPECT_EQ(LangCode(1), u"EN");
  EXPECT_EQ(LangCode(-1), u"EN");
  EXPECT_EQ(LangCode(7), u"EN");
}

}  // namespace
}  // namespace tarn2
