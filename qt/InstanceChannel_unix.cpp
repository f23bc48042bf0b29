// A local socket: in the user's runtime folder, which only the user can
// enter, else in the temporary folder.
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include "qt/InstanceChannel.h"

namespace tarn2 {

namespace {

constexpr char kTaken = '\x06';
// A connection that does not finish its hand-over in this time is dropped.
constexpr int kConnectionMs = 5000;

}  // namespace

QString InstanceChannelName(const QString& dataFolder) {
  const QString base = QStringLiteral("tarn2-connect-%1-%2").arg(getuid()).arg(InstanceFolderKey(dataFolder));
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return QDir(runtime).filePath(base);
  return base;
}

struct TInstanceChannel::TImpl {
  QLocalServer server;
};

TInstanceChannel::TInstanceChannel(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), impl_(std::make_unique<TImpl>()) {
  // No access options: with them the socket is made aside and renamed into
  // place, over the socket of a window already running, so that a second
  // start would take the name from the first instead of finding it taken.
  // The runtime folder is the user's alone; in the temporary folder the
  // umask leaves others without the write access a connection needs.
  QLocalServer& server = impl_->server;
  connect(&server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = impl_->server.nextPendingConnection()) {
      socket->setParent(this);
      auto* buffer = new QByteArray;
      QTimer::singleShot(kConnectionMs, socket, [socket] { socket->abort(); });
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
      connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        bool bad = false;
        const std::optional<QString> file = DecodeHandOver(*buffer, bad);
        if (bad) {
          socket->abort();
          return;
        }
        if (!file) return;
        buffer->clear();
        socket->write(&kTaken, 1);
        socket->flush();
        socket->disconnectFromServer();
        emit Received(*file);
      });
    }
  });
}

TInstanceChannel::~TInstanceChannel() = default;

bool TInstanceChannel::Listen() {
  QLocalServer& server = impl_->server;
  if (server.listen(name_)) return true;
  if (server.serverError() != QAbstractSocket::AddressInUseError) return false;
  // Someone answers there: a running window. Nobody: a socket file left by
  // a window that was killed, which would refuse every later start.
  QLocalSocket probe;
  probe.connectToServer(name_);
  if (probe.waitForConnected(1000)) return false;
  QLocalServer::removeServer(name_);
  return server.listen(name_);
}

bool TInstanceChannel::HandOver(const QString& name, const QString& file, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(EncodeHandOver(file));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  char answer = 0;
  return socket.read(&answer, 1) == 1 && answer == kTaken;
}

}  // namespace tarn2
