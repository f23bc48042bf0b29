/*
 * Checks that TLazyIconStyle, built around a named style, hands out standard icons whose 16x16
 * images match the plain style's. It also checks that StyleName reports the wrapped style, and
 * that an icon kept after its style is destroyed renders a null pixmap.
 */
#include <gtest/gtest.h>

#include <QPixmap>
#include <QStyleFactory>
#include <memory>

#include "ui/LazyIconStyle.h"

namespace tarn2 {
namespace {

// Converting to one pixel format lets images from two styles compare pixel for pixel.
QImage Image(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32); }

TEST(LazyIconStyle, IconsDrawAsTheWrappedStyles) {
  TLazyIconStyle lazy(QStringLiteral("Fusion"));
  const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
  for (QStyle::StandardPixmap icon : {QStyle::SP_ToolBarHorizontalExtensionButton,
                                      QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_DialogOkButton}) {
    SCOPED_TRACE(int(icon));
    EXPECT_EQ(Image(lazy.standardIcon(icon)), Image(plain->standardIcon(icon)));
  }
  // The wrapper reports the wrapped style's name, compared here without regard to case.
  EXPECT_EQ(StyleName(&lazy).toLower(), QStringLiteral("fusion"));
  EXPECT_EQ(StyleName(plain.get()), plain->name());
}

// A bar's icon may be drawn after the user switched the look away.
TEST(LazyIconStyle, AnIconOutlivingItsStyleDrawsNothing) {
  auto lazy = std::make_unique<TLazyIconStyle>(QStringLiteral("Fusion"));
  const QIcon icon = lazy->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
  lazy.reset();
  EXPECT_TRUE(icon.pixmap(QSize(16, 16)).isNull());
}

}  // namespace
}  // namespace tarn2
