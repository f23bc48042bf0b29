// Where Qt Svg exists, icons of sizes that were not pre-rendered are drawn
// from their files; the Windows build has no Qt Svg and lives on the
// pre-rendered sizes alone.
#include <gtest/gtest.h>

#include <QImageReader>

namespace tarn2 {
namespace {

TEST(IconsTest, SvgImagePluginIsInstalled) {
  EXPECT_TRUE(QImageReader::supportedImageFormats().contains("svg"))
      << "Qt's SVG image plugin is missing (Debian: qt6-svg-dev / libqt6svg6)";
}

}  // namespace
}  // namespace tarn2
