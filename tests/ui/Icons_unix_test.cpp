// Where Qt Svg exists, icons of sizes that were not pre-rendered are drawn
// from their files; the Windows build has no Qt Svg and lives on the
// pre-rendered sizes alone.
#include <gtest/gtest.h>

#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include "ui/Icons.h"

namespace tarn2 {
namespace {

TEST(IconsTest, SvgImagePluginIsInstalled) {
  EXPECT_TRUE(QImageReader::supportedImageFormats().contains("svg"))
      << "Qt's SVG image plugin is missing (Debian: qt6-svg-dev / libqt6svg6)";
}

// The images made at build time are the scalable files drawn at those sizes,
// in every look; other sizes still come from the files.
TEST(IconsTest, PreRenderedImagesMatchTheFiles) {
  const auto image = [](const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); };
  for (int id = 0; id < iconCount; ++id) {
    SCOPED_TRACE(IconPath(TIcon(id)).toStdString());
    const QIcon set = ActionIcon(TIcon(id));
    const QIcon file(IconPath(TIcon(id)));
    for (int size : {16, 24, 32, 48, 20, 64}) {
      SCOPED_TRACE(size);
      EXPECT_EQ(set.actualSize(QSize(size, size)), file.actualSize(QSize(size, size)));
      for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected})
        EXPECT_EQ(image(set.pixmap(QSize(size, size), mode)), image(file.pixmap(QSize(size, size), mode)));
    }
    // Painted into a wider place, the square stays centred.
    QImage a(40, 24, QImage::Format_ARGB32_Premultiplied), b = a;
    for (auto [target, icon] : {std::pair{&a, &set}, std::pair{&b, &file}}) {
      target->fill(Qt::transparent);
      QPainter painter(target);
      icon->paint(&painter, QRect(0, 0, 40, 24));
    }
    EXPECT_EQ(a, b);
  }
}

}  // namespace
}  // namespace tarn2
