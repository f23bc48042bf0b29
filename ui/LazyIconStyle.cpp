#include "ui/LazyIconStyle.h"

#include <QPointer>
#include <QWidget>

#include "ui/Icons.h"

namespace tarn2 {

TLazyIconStyle::TLazyIconStyle(const QString& key) : QProxyStyle(key) {}

QIcon TLazyIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
    return QProxyStyle::standardIcon(icon, option, widget);
  // The widget may be gone by the time the icon is drawn; the style too,
  // when the user switches the look.
  return DeferredIcon(
      [style = QPointer<QStyle>(baseStyle()), icon, widget = QPointer<QWidget>(const_cast<QWidget*>(widget))] {
        return style ? style->standardIcon(icon, nullptr, widget) : QIcon();
      });
}

QString StyleName(const QStyle* style) {
  if (const auto* lazy = qobject_cast<const TLazyIconStyle*>(style)) return lazy->baseStyle()->name();
  return style ? style->name() : QString();
}

}  // namespace tarn2
