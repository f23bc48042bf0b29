#pragma once
// Alt and a letter open the menu of the menu bar whose title begins with
// that letter, in whichever language the titles are: the designed titles
// carry no marked letters, and marks would change the texts the language
// table knows. Titles that share a first letter take turns, as marked
// letters shared on one bar do.
#include <QChar>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QAction;
class QMenuBar;

namespace tarn2 {

class TMenuKeys : public QObject {
 public:
  // Watches the keys of the bar's window while it lives.
  explicit TMenuKeys(QMenuBar* bar);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMenuBar* bar_;
  QPointer<QAction> last_;  // the menu the last letter opened
  QChar lastLetter_;
  QElapsedTimer again_;
};

}  // namespace tarn2
