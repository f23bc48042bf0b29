#include "app/InstanceRequests.h"

namespace tarn2 {

namespace {

constexpr int kRetryMs = 250;

}  // namespace

TInstanceRequests::TInstanceRequests(TEnv env, QObject* parent) : QObject(parent), env_(std::move(env)) {
  retry_.setSingleShot(true);
  retry_.setInterval(kRetryMs);
  connect(&retry_, &QTimer::timeout, this, &TInstanceRequests::Run);
}

void TInstanceRequests::Take(const QString& file) {
  env_.raise();
  if (file.isEmpty()) return;
  pending_ << file;
  // From the event loop: the channel's answer goes out first.
  QTimer::singleShot(0, this, &TInstanceRequests::Run);
}

// One file at a time, each as its own open: files handed over one after
// another are opened one after another, each asking what File -> Open asks.
void TInstanceRequests::Run() {
  if (pending_.isEmpty() || opening_) return;
  if (env_.busy()) {
    retry_.start();
    return;
  }
  opening_ = true;
  const QString file = pending_.takeFirst();
  env_.open({file});
  opening_ = false;
  if (!pending_.isEmpty()) QTimer::singleShot(0, this, &TInstanceRequests::Run);
}

}  // namespace tarn2
