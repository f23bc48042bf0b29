#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "ui/Icons.h"

namespace tarn2 {
namespace {

QImage Render(const QIcon& icon, int size) {
  return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

int OpaquePixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  return n;
}

// Every icon is compiled in and draws something at the tool bar's 24 px, at
// the 32 px of the tool bar buttons, and at sizes of scaled screens that
// were not pre-rendered (drawn from the file, or scaled where no SVG reader
// exists).
TEST(IconsTest, EveryIconLoadsAndDrawsAtToolBarSizes) {
  for (int id = 0; id < iconCount; ++id) {
    SCOPED_TRACE(IconPath(TIcon(id)).toStdString());
    EXPECT_TRUE(QFile::exists(IconPath(TIcon(id))));
    const QIcon icon = ActionIcon(TIcon(id));
    ASSERT_FALSE(icon.isNull());
    for (int size : {24, 32, 20, 36, 64}) {
      const QImage image = Render(icon, size);
      EXPECT_EQ(image.size(), QSize(size, size));
      EXPECT_GT(OpaquePixels(image), size * size / 10) << "at " << size << " px";
    }
  }
}

// Two actions showing the same picture would be a mix-up in the table.
TEST(IconsTest, IconsAreAllDifferent) {
  std::vector<QImage> images;
  for (int id = 0; id < iconCount; ++id) images.push_back(Render(ActionIcon(TIcon(id)), 24));
  for (int a = 0; a < iconCount; ++a)
    for (int b = a + 1; b < iconCount; ++b)
      EXPECT_NE(images[size_t(a)], images[size_t(b)])
          << IconPath(TIcon(a)).toStdString() << " = " << IconPath(TIcon(b)).toStdString();
}

TEST(IconsTest, WindowComponentsFindTheirIconByName) {
  const std::pair<const char*, TIcon> cases[] = {
      {"ActionOpen", iconOpen},
      {"ActionSave", iconSave},
      {"ActionSaveAs", iconSaveAs},
      {"ActionReport", iconReport},
      {"ActionCloseFile", iconCloseFile},
      {"ActionExit", iconExit},
      {"ActionRead", iconRead},
      {"ActionMatNames", iconMatNames},
      {"ActionMatCoeffs", iconMatCoeffs},
      {"ActionClock", iconClock},
      {"ActionSetSkin", iconSetSkin},
      {"ActionHelp", iconHelp},
      {"ActionAbout", iconAbout},
      {"ActionCopyTable", iconCopyTable},
      {"ActionCopySelected", iconCopySelected},
      {"ActionReportSel", iconReportSel},
      {"ActionRemove", iconRemove},
      {"smRU", iconLangRu},
      {"smEN", iconLangEn},
      {"smLang", iconLanguage},
  };
  for (const auto& [name, id] : cases) {
    SCOPED_TRACE(name);
    const QIcon icon = ActionIconByName(QString::fromLatin1(name));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(Render(icon, 24), Render(ActionIcon(id), 24));
  }
  EXPECT_TRUE(ActionIconByName(QStringLiteral("ActionLangSelect")).isNull());
  EXPECT_TRUE(ActionIconByName(QString()).isNull());
}

TEST(IconsTest, LanguageSubMenuShowsTheActiveLanguage) {
  const QImage ru = Render(ActionIcon(iconLangRu), 24);
  const QImage en = Render(ActionIcon(iconLangEn), 24);
  EXPECT_EQ(Render(LangIcon(ruRU), 24), ru);
  EXPECT_EQ(Render(LangIcon(enUS), 24), en);
  EXPECT_EQ(Render(LangIcon(TLang(7)), 24), ru);  // unknown values read Russian
}

TEST(IconsTest, OutOfRangeIdGivesNoIcon) {
  for (TIcon id : {TIcon(-1), iconCount}) {
    EXPECT_TRUE(IconPath(id).isEmpty());
    EXPECT_TRUE(ActionIcon(id).isNull());
  }
}

}  // namespace
}  // namespace tarn2
