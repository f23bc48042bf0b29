#pragma once
// A label that acts as a link: blue, underlined, a hand cursor, and a click
// signal. Its text stays plain, so the language walk finds it in the table.
#include <QLabel>

namespace tarn2 {

class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLinkLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tarn2
