#include "app/FileDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace tarn2 {

QStringList DroppedArchives(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  QStringList files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    const QFileInfo info(url.toLocalFile());
    // The letter case is left to the open, which refuses ".TARN2" with the
    // same message File -> Open gives.
    if (!info.isFile() || info.suffix().compare(QLatin1String("tarn2"), Qt::CaseInsensitive) != 0) return {};
    files << info.absoluteFilePath();
  }
  return files;
}

TFileDrop::TFileDrop(QWidget* window, std::function<void(const QStringList&)> open)
    : QObject(window), window_(window), open_(std::move(open)) {
  window_->setAcceptDrops(true);
  window_->installEventFilter(this);
  WatchChildren();
}

void TFileDrop::WatchChildren() {
  for (QWidget* child : window_->findChildren<QWidget*>())
    if (child->acceptDrops()) child->installEventFilter(this);
}

bool TFileDrop::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* drop = static_cast<QDropEvent*>(e);
  const QStringList files = DroppedArchives(drop->mimeData());
  // The file is only read: a move offered by the source (Shift held) must
  // never become one, or the file manager would delete the file. A source
  // that offers nothing but a move is refused.
  const bool copyable = drop->possibleActions().testFlag(Qt::CopyAction);
  if (files.isEmpty() || !copyable) {
    if (watched != window_) return false;  // the child's own drops, such as text
    e->ignore();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) QTimer::singleShot(0, this, [this, files] { open_(files); });
  return true;
}

}  // namespace tarn2
