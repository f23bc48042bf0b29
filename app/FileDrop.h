#pragma once
// Archive files dragged onto the main window from a file manager: they open
// as File -> Open opens them, several at once merged into one another.
#include <QObject>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

namespace tarn2 {

// The local .tarn2 files the data carries, in their order. Empty when it
// carries anything else as well (a folder, another kind of file, a web
// address, plain text): such a drop is refused whole, never half taken.
QStringList DroppedArchives(const QMimeData* data);

// Takes drags of archive files on the window and on its children, also on
// those that take dropped text of their own (the comment box, the filter
// fields): a file dropped there opens instead of its name being typed in.
// Other drags reach the children as before.
class TFileDrop : public QObject {
  Q_OBJECT
 public:
  // open runs after the drop has ended, from the event loop: the file
  // manager is not held while the window asks its questions.
  TFileDrop(QWidget* window, std::function<void(const QStringList&)> open);

  // Children made later that take drops of their own are watched too.
  void WatchChildren();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* window_;
  std::function<void(const QStringList&)> open_;
};

}  // namespace tarn2
