/*
 * Builds application-wide looks from a fixed table of nine theme definitions: each entry gives a
 * few base colours that MakePalette expands into a full QPalette, plus an optional style sheet.
 * Lookups by name fall back to the default theme for unknown names. TSkinManager::Apply switches
 * the widget style, then the style sheet, then the palette, and finally re-sends the palette
 * notice down every top-level widget tree. TSkinSelector offers the names as a menu of checkable,
 * mutually exclusive actions whose triggers emit Change with the chosen name.
 */
#include "ui/Themes.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>

#include "ui/LazyIconStyle.h"

namespace tarn2 {

namespace {

// One table row. Every colour is a string that QColor parses; only styleSheet may be null.
struct TThemeDef {
  // Matched exactly and case-sensitively by Find, and shown as the menu item text.
  const char* name;
  // The base colours; the rest of the palette is derived from them.
  const char* window;
  const char* windowText;
  const char* base;
  const char* text;
  const char* button;
  const char* highlight;
  const char* highlightedText;
  // Also gives LinkVisited, darkened to 120%.
  const char* link;
  // Null means no sheet: ThemeStyleSheet then returns an empty string, which clears the
  // application's sheet.
  const char* styleSheet;
};

// Light and dark looks; a style sheet only where a palette cannot say it
// (gradients of the menu and tool bars). A tool bar's background shows only
// with a border property beside it: without one it paints black.
constexpr TThemeDef kThemes[] = {
    {"Acryl (internal)", "#e6ecf3", "#1b2633", "#ffffff", "#1b2633", "#d9e3ee", "#3d7cc9", "#ffffff", "#1a55c0",
     "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f6f9fc, stop:1 #d4dfeb);"
     " border-bottom: 1px solid #b3c3d6; }"},
    {"Aluminium (internal)", "#cfd2d6", "#15181b", "#f4f5f6", "#15181b", "#dadcdf", "#56667a", "#ffffff", "#0b3d91",
     "QMenuBar, QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eceef0, stop:0.5 #d3d6da,"
     " stop:1 #b9bdc3); border: none; }"},
    {"Blue Shadows (internal)", "#1f2a3a", "#e3ebf5", "#16202c", "#e3ebf5", "#2a3a50", "#3b82c4", "#ffffff", "#8cc4ff",
     nullptr},
    {"Lucky (internal)", "#f2eee4", "#2a2416", "#fffdf7", "#2a2416", "#e8e0cd", "#2e7d4f", "#ffffff", "#1546b8",
     nullptr},
    {"Notes Plastic (internal)", "#f8efc2", "#2f2706", "#fffbe2", "#2f2706", "#f1e2a0", "#9c6a10", "#ffffff", "#1440a8",
     "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff8d6, stop:1 #efdf95); border: none; }"},
    {"Opus (internal)", "#2b2b2d", "#e8e8e8", "#1d1d1f", "#e8e8e8", "#3a3a3d", "#b8433f", "#ffffff", "#7db7ff",
     nullptr},
    {"Topaz (internal)", "#e8dac4", "#2d1e0c", "#fbf6ee", "#2d1e0c", "#dcc9a9", "#a8571a", "#ffffff", "#1b48a8",
     "QMenuBar { background: #d9c19a; }"},
    {"Vienna Ext (internal)", "#eef2f7", "#1e1e1e", "#ffffff", "#1e1e1e", "#e3edf8", "#2f7fd8", "#ffffff", "#0a58c2",
     "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dce8f5);"
     " border-bottom: 1px solid #a9c1dd; }"},
    {"WEB2 (internal)", "#ffffff", "#222222", "#ffffff", "#222222", "#f0f6e6", "#e8661c", "#ffffff", "#1a5fd0",
     "QMenuBar { border-bottom: 2px solid #8cc63f; }"
     " QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e6f2d3); border: none; "
     "}"},
};

// Must equal one kThemes name exactly, or Find's fallback recursion would never end.
constexpr const char* kDefaultTheme = "Lucky (internal)";

// Qt's own notice of a new application palette left some children with the
// old colours (the result area kept them). Told again from the top down,
// each widget resolves its palette after its parent has.
void TellPaletteChange(QWidget* w) {
  // Sent synchronously, so one stack event serves every widget in turn.
  QEvent change(QEvent::ApplicationPaletteChange);
  QCoreApplication::sendEvent(w, &change);
  // children() also holds non-widgets such as actions; only widgets are recursed into.
  for (QObject* child : w->children())
    if (auto* cw = qobject_cast<QWidget*>(child)) TellPaletteChange(cw);
}

// Linear search; the returned reference points into the static table, so it never dangles.
const TThemeDef& Find(const QString& name) {
  for (const TThemeDef& t : kThemes)
    if (name == QLatin1String(t.name)) return t;
  // The recursive call ends at once because the default name is in the table.
  return Find(QLatin1String(kDefaultTheme));
}

// Per-channel linear blend: share 0 gives a, share 1 gives b. Alpha is not blended and comes out
// opaque.
QColor Mix(const QColor& a, const QColor& b, double share) {
  return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                          float(a.greenF() * (1 - share) + b.greenF() * share),
                          float(a.blueF() * (1 - share) + b.blueF() * share));
}

QPalette MakePalette(const TThemeDef& t) {
  const QColor window(QLatin1String(t.window)), windowText(QLatin1String(t.windowText));
  const QColor base(QLatin1String(t.base)), text(QLatin1String(t.text)), button(QLatin1String(t.button));
  const QColor highlight(QLatin1String(t.highlight)), highlightedText(QLatin1String(t.highlightedText));
  // This constructor fills every colour group and derives light, mid and dark shades from button.
  // Button is passed in the window slot; Window is overridden next.
  QPalette p(windowText, button, button.lighter(130), button.darker(160), button.darker(120), text, base);
  // Calls without a group set the role in all groups. They must come before the Disabled overrides
  // below, or they would overwrite them.
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, windowText);
  p.setColor(QPalette::Base, base);
  // Halfway between base and window. For Acryl, #ffffff and #e6ecf3 give about #f3f6f9.
  p.setColor(QPalette::AlternateBase, Mix(base, window, 0.5));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, windowText);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, highlightedText);
  p.setColor(QPalette::Link, QColor(QLatin1String(t.link)));
  p.setColor(QPalette::LinkVisited, QColor(QLatin1String(t.link)).darker(120));
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  // 45% of the way from text towards base.
  p.setColor(QPalette::PlaceholderText, Mix(text, base, 0.45));
  p.setColor(QPalette::Shadow, Qt::black);
  // Disabled texts fade towards their background but stay legible.
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    p.setColor(QPalette::Disabled, role, Mix(p.color(QPalette::Active, role), window, 0.55));
  p.setColor(QPalette::Disabled, QPalette::Highlight, Mix(highlight, window, 0.6));
  return p;
}

}  // namespace

// In table order, which is also the menu order.
QStringList ThemeNames() {
  QStringList names;
  for (const TThemeDef& t : kThemes) names << QLatin1String(t.name);
  return names;
}

bool IsThemeName(const QString& name) { return ThemeNames().contains(name); }

// An unknown name gives the default theme's palette.
QPalette ThemePalette(const QString& name) { return MakePalette(Find(name)); }

QString ThemeStyleSheet(const QString& name) {
  const TThemeDef& t = Find(name);
  return t.styleSheet ? QLatin1String(t.styleSheet) : QString();
}

// plainStyle_ records the style in force at construction, so the manager must be built before
// anything changes the style.
TSkinManager::TSkinManager(QObject* parent)
    : QObject(parent), plainStyle_(StyleName(QApplication::style())), skinName_(QLatin1String(kDefaultTheme)) {}

QString TSkinManager::Apply(const QString& name, bool enabled) {
  // Normalised through Find, so an unknown name is stored and returned as the default.
  skinName_ = QLatin1String(Find(name).name);
  active_ = enabled;
  const QString style = enabled ? QStringLiteral("fusion") : plainStyle_;
  // Replaced only when the names differ, ignoring case, so repeated calls keep the current style
  // object. QApplication takes ownership of the new style.
  if (StyleName(QApplication::style()).compare(style, Qt::CaseInsensitive) != 0)
    QApplication::setStyle(new TLazyIconStyle(style));
  // The style sheet first: setting it re-polishes every widget, the palette
  // then reaches them once.
  qApp->setStyleSheet(enabled ? ThemeStyleSheet(skinName_) : QString());
  // With theming off, this uses the standard palette of the style just set, not the themed one.
  QApplication::setPalette(enabled ? ThemePalette(skinName_) : QApplication::style()->standardPalette());
  // Without this pass, some child widgets kept the previous colours.
  for (QWidget* top : QApplication::topLevelWidgets()) TellPaletteChange(top);
  return skinName_;
}

// The menu has no QObject parent and is owned by list_. The action group is parented to the menu,
// so it dies with it. The group is exclusive, so at most one item is checked.
TSkinSelector::TSkinSelector(QObject* parent) : QObject(parent), list_(std::make_unique<QMenu>()) {
  list_->setObjectName(QStringLiteral("sSkinSelector1"));
  auto* group = new QActionGroup(list_.get());
  for (const QString& name : ThemeNames()) {
    QAction* a = list_->addAction(name);
    a->setCheckable(true);
    group->addAction(a);
    // The name is captured by value, so each action emits its own theme name.
    connect(a, &QAction::triggered, this, [this, name] { emit Change(name); });
  }
}

// Defined here, where QMenu is a complete type, so unique_ptr can delete it.
TSkinSelector::~TSkinSelector() = default;

void TSkinSelector::Popup(const QPoint& pos, const QString& current) {
  // Checks by exact text match; a current name not in the list leaves every item unchecked.
  for (QAction* a : list_->actions()) a->setChecked(a->text() == current);
  list_->popup(pos);
}

}  // namespace tarn2
