#pragma once
// What a second start hands the running window: the window comes to the
// front at once, and the file opens once the window is free for it. Not
// inside a box or an editor that waits for the user, nor during start-up
// or another open, whose questions would mix with its own.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace tarn2 {

class TInstanceRequests : public QObject {
  Q_OBJECT
 public:
  struct TEnv {
    std::function<bool()> busy;                    // a box open, or start-up still running
    std::function<void()> raise;                   // the window to the front
    std::function<void(const QStringList&)> open;  // as a drop of these files
  };
  explicit TInstanceRequests(TEnv env, QObject* parent = nullptr);

  // A file to open; empty: only to the front.
  void Take(const QString& file);
  // Files waiting for the window to be free.
  const QStringList& Pending() const { return pending_; }

 private:
  void Run();

  TEnv env_;
  QStringList pending_;
  QTimer retry_;
  bool opening_ = false;
};

}  // namespace tarn2
