#pragma once
// The application's style, with the icons of the overflow buttons of the
// menu bar and the tool bar made only when they are drawn. Qt builds them as
// the bars are created, reading image files through every image plugin,
// while the buttons show only in a window too narrow for its bars.
#include <QProxyStyle>

namespace tarn2 {

class TLazyIconStyle : public QProxyStyle {
  Q_OBJECT
 public:
  // key names the style to wrap, as QStyleFactory knows it ("Fusion").
  explicit TLazyIconStyle(const QString& key);

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// The name of the style in force, behind a TLazyIconStyle.
QString StyleName(const QStyle* style);

}  // namespace tarn2
