#pragma once
// A tab bar down the left side whose captions read across, as the tabs of a
// side tab control do, instead of turned on their side.
#include <QTabBar>

namespace tarn2 {

class TSideTabBar : public QTabBar {
  Q_OBJECT
 public:
  explicit TSideTabBar(QWidget* parent = nullptr);

 protected:
  QSize tabSizeHint(int index) const override;
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tarn2
