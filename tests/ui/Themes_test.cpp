// The nine looks: each readable (text on its background), each its own, and
// light as well as dark ones.
#include <gtest/gtest.h>

#include <QSet>
#include <cmath>

#include "ui/Themes.h"

namespace tarn2::test {
namespace {

// Each channel in [0, 1] is made linear (divided by 12.92 up to 0.03928, raised along a 2.4 power
// curve above it), then weighted so that green counts most; white gives 1 and black gives 0.
double Luminance(const QColor& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The lighter luminance over the darker, each plus 0.05, so argument order does not matter; the
// ratio runs from 1 for equal colours to 21 for white on black (1.05 / 0.05).
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ThemeLooks, EveryTextIsReadableOnItsBackground) {
  // Each foreground role with its background role and the least ratio it must reach; highlighted
  // text needs only 3.0.
  const struct {
    QPalette::ColorRole fg, bg;
    double least;
  } pairs[] = {
      {QPalette::WindowText, QPalette::Window, 4.5}, {QPalette::Text, QPalette::Base, 4.5},
      {QPalette::ButtonText, QPalette::Button, 4.5}, {QPalette::HighlightedText, QPalette::Highlight, 3.0},
      {QPalette::Link, QPalette::Window, 4.5},       {QPalette::ToolTipText, QPalette::ToolTipBase, 4.5},
  };
  for (const QString& name : ThemeNames()) {
    const QPalette p = ThemePalette(name);
    for (const auto& pair : pairs)
      EXPECT_GE(Contrast(p.color(pair.fg), p.color(pair.bg)), pair.least)
          << name.toStdString() << " role " << pair.fg << " on " << pair.bg;
    // Disabled texts fade but stay legible.
    EXPECT_GE(Contrast(p.color(QPalette::Disabled, QPalette::WindowText), p.color(QPalette::Window)), 1.8)
        << name.toStdString();
  }
}

TEST(ThemeLooks, NineDistinctLooksLightAndDark) {
  // Sets drop duplicates, so a size of nine means that no two looks share a window colour or a
  // highlight colour.
  QSet<QRgb> windows, highlights;
  int dark = 0;
  for (const QString& name : ThemeNames()) {
    const QPalette p = ThemePalette(name);
    windows << p.color(QPalette::Window).rgb();
    highlights << p.color(QPalette::Highlight).rgb();
    // A window luminance below 0.2 counts as dark.
    if (Luminance(p.color(QPalette::Window)) < 0.2) ++dark;
  }
  EXPECT_EQ(ThemeNames().size(), 9);
  EXPECT_EQ(windows.size(), 9);
  EXPECT_EQ(highlights.size(), 9);
  // Between two and seven dark looks out of nine leaves at least two light ones.
  EXPECT_GE(dark, 2);
  EXPECT_LE(dark, 7);
}

TEST(ThemeLooks, UnknownNameGivesTheDefaultLook) {
  // A name is known only with its " (internal)" suffix; an unknown name yields the same palette as
  // "Lucky (internal)".
  EXPECT_TRUE(IsThemeName(QStringLiteral("WEB2 (internal)")));
  EXPECT_FALSE(IsThemeName(QStringLiteral("WEB2")));
  EXPECT_EQ(ThemePalette(QStringLiteral("WEB2")), ThemePalette(QStringLiteral("Lucky (internal)")));
}

}  // namespace
}  // namespace tarn2::test
