#pragma once
// One window per user and data folder. A start that finds a window already
// serving its channel hands it the file to open (or nothing, to come to the
// front) and ends; the window takes it from Received. A local socket on
// Linux, a named pipe on Windows; only the same user can reach either.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace tarn2 {

// The channel's name for the user running the program and the data folder:
// windows with data folders of their own (tests, the demo) never meet.
QString InstanceChannelName(const QString& dataFolder);
// The part of the name that stands for the data folder.
QString InstanceFolderKey(const QString& dataFolder);

// What travels: a mark, the length and the file's name in UTF-8.
QByteArray EncodeHandOver(const QString& file);
// The name once the bytes hold all of it; none while more are to come.
// Bytes that cannot be a hand-over set bad.
std::optional<QString> DecodeHandOver(const QByteArray& bytes, bool& bad);

class TInstanceChannel : public QObject {
  Q_OBJECT
 public:
  explicit TInstanceChannel(QString name, QObject* parent = nullptr);
  ~TInstanceChannel() override;

  // Serves the name: true when this process now takes the hand-overs;
  // false when a running window serves it already, or it cannot be
  // served. A name left behind by a window that ended without closing it
  // is taken over.
  bool Listen();
  const QString& Name() const { return name_; }

  // Hands a file (empty: only come to the front) to the window serving the
  // name; true once that window has taken it. Lets that window take the
  // foreground from this one, which the user has just started.
  static bool HandOver(const QString& name, const QString& file, int timeoutMs = 5000);

 signals:
  void Received(const QString& file);

 private:
  struct TImpl;
  QString name_;
  std::unique_ptr<TImpl> impl_;
};

}  // namespace tarn2
