#pragma once
// The program's visual themes: nine named looks, each Qt's Fusion style with
// a palette of its own and, for a few, a small style sheet; and the pop-up
// list the user picks one from. With theming off the platform's plain look
// is used.
#include <QObject>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <memory>

class QMenu;
class QPoint;

namespace tarn2 {

// The nine names in the order the list shows them; the default is
// "Lucky (internal)" (kDefaultSkin).
QStringList ThemeNames();
bool IsThemeName(const QString& name);

// A theme's palette and style sheet; those of the default for an unknown name.
QPalette ThemePalette(const QString& name);
QString ThemeStyleSheet(const QString& name);

// The theme in force and whether theming is on, applied to the whole
// application.
class TSkinManager : public QObject {
  Q_OBJECT

 public:
  explicit TSkinManager(QObject* parent = nullptr);

  // Applies the theme name (an unknown name: the default) when enabled, the
  // platform's plain look otherwise. Returns the name now in force.
  QString Apply(const QString& name, bool enabled);
  QString SkinName() const { return skinName_; }
  bool Active() const { return active_; }

 private:
  QString plainStyle_;  // the style the application started with
  QString skinName_;
  bool active_ = true;
};

// The pop-up list of theme names, the current one checked. It is no child
// of a window: its items are names, not texts to translate.
class TSkinSelector : public QObject {
  Q_OBJECT

 public:
  explicit TSkinSelector(QObject* parent = nullptr);
  ~TSkinSelector() override;

  // Shows the list at pos (global) with current checked; returns at once.
  void Popup(const QPoint& pos, const QString& current);
  QMenu* List() const { return list_.get(); }

 signals:
  void Change(const QString& name);

 private:
  std::unique_ptr<QMenu> list_;
};

}  // namespace tarn2
