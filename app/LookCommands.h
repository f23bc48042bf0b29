#pragma once
// The window's look and its help: the theme and its chooser, the About
// window and the user manual.
#include <QObject>

#include "app/WindowParts.h"

class QMenu;
class QString;

namespace tarn2 {

class TAboutBox;
class TSkinManager;
class TSkinSelector;

class TLookCommands : public QObject {
  Q_OBJECT
 public:
  // The theme list drops down under the menu that holds its command.
  TLookCommands(const TWindowParts& parts, const QMenu* themeMenu, QObject* parent);

  // The configured theme to the application; an unknown name keeps the
  // default, and the default is written back.
  void ApplySkin();
  void About();
  void SetSkin();
  void Help();
  void SetLanguage(TLang lang);

 private:
  void sSkinSelector1Change(const QString& name);

  const TWindowParts& parts_;
  const QMenu* themeMenu_;
  TSkinManager* sSkinManager1 = nullptr;
  TSkinSelector* sSkinSelector1 = nullptr;
  TAboutBox* aboutBox_ = nullptr;  // made when first asked for: the window shows sooner without it
};

}  // namespace tarn2
