// A named pipe, refused to other machines. Its default security lets
// other users only read it, and a hand-over has to write. The pipe is
// served by a thread of its own that only waits for clients: the window
// can be busy in a long open without a second start waiting for it.
#include <windows.h>

#include <QMetaObject>
#include <thread>

#include "qt/InstanceChannel.h"

#ifndef PIPE_REJECT_REMOTE_CLIENTS
#define PIPE_REJECT_REMOTE_CLIENTS 0x00000008
#endif

namespace tarn2 {

namespace {

constexpr char kTaken = '\x06';
constexpr DWORD kConnectionMs = 5000;

std::wstring Wide(const QString& s) { return s.toStdWString(); }

HANDLE MakePipe(const QString& name, bool first) {
  return CreateNamedPipeW(Wide(name).c_str(),
                          PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                          PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
}

// One overlapped call's end: its byte count, or false when it failed, the
// time ran out (the call is then cancelled) or stop was set.
bool Finish(HANDLE h, OVERLAPPED& ov, BOOL started, DWORD ms, HANDLE stop, DWORD* count) {
  if (!started && GetLastError() != ERROR_IO_PENDING) return false;
  const HANDLE waits[2] = {ov.hEvent, stop};
  const DWORD n = stop ? 2 : 1;
  if (WaitForMultipleObjects(n, waits, FALSE, ms) != WAIT_OBJECT_0) {
    CancelIo(h);
    GetOverlappedResult(h, &ov, count, TRUE);
    return false;
  }
  return GetOverlappedResult(h, &ov, count, FALSE) != 0;
}

struct TEvent {
  HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~TEvent() { CloseHandle(h); }
};

}  // namespace

QString InstanceChannelName(const QString& dataFolder) {
  wchar_t user[256] = {};
  DWORD size = 256;
  const QString who = GetUserNameW(user, &size) ? QString::fromWCharArray(user) : QStringLiteral("user");
  return QStringLiteral("\\\\.\\pipe\\tarn2-connect-%1-%2").arg(who, InstanceFolderKey(dataFolder));
}

struct TInstanceChannel::TImpl {
  TEvent stop;
  std::thread thread;

  // Takes one client's hand-over on the connected pipe; answers once the
  // window has it queued.
  void Serve(TInstanceChannel* channel, HANDLE pipe) {
    QByteArray bytes;
    TEvent done;
    for (;;) {
      char chunk[4096];
      OVERLAPPED ov{};
      ov.hEvent = done.h;
      DWORD got = 0;
      const BOOL ok = ReadFile(pipe, chunk, sizeof chunk, nullptr, &ov);
      if (!Finish(pipe, ov, ok, kConnectionMs, stop.h, &got) || got == 0) return;
      bytes.append(chunk, got);
      bool bad = false;
      const std::optional<QString> file = DecodeHandOver(bytes, bad);
      if (bad) return;
      if (!file) continue;
      QMetaObject::invokeMethod(
          channel, [channel, f = *file] { emit channel->Received(f); }, Qt::QueuedConnection);
      OVERLAPPED wov{};
      wov.hEvent = done.h;
      DWORD put = 0;
      const BOOL wrote = WriteFile(pipe, &kTaken, 1, nullptr, &wov);
      if (!Finish(pipe, wov, wrote, kConnectionMs, stop.h, &put)) return;
      // Disconnecting throws away what the client has not read yet: the
      // answer stays until the client closes its end, or the time is up.
      OVERLAPPED eov{};
      eov.hEvent = done.h;
      char rest = 0;
      const BOOL more = ReadFile(pipe, &rest, 1, nullptr, &eov);
      Finish(pipe, eov, more, kConnectionMs, stop.h, &got);
      return;
    }
  }

  void Run(TInstanceChannel* channel, const QString& name, HANDLE pipe) {
    TEvent connected;
    while (pipe != INVALID_HANDLE_VALUE) {
      OVERLAPPED ov{};
      ov.hEvent = connected.h;
      DWORD unused = 0;
      const BOOL ok = ConnectNamedPipe(pipe, &ov);
      const bool already = !ok && GetLastError() == ERROR_PIPE_CONNECTED;
      if (!already && !Finish(pipe, ov, ok, INFINITE, stop.h, &unused)) {
        // A client that left at once; a pause against a pipe that keeps failing.
        if (WaitForSingleObject(stop.h, 50) == WAIT_OBJECT_0) break;
        DisconnectNamedPipe(pipe);
        continue;
      }
      // The next instance is there before this one goes, so that a start
      // meanwhile never finds the name free.
      const HANDLE next = MakePipe(name, false);
      Serve(channel, pipe);
      DisconnectNamedPipe(pipe);
      CloseHandle(pipe);
      pipe = next;
    }
    if (pipe != INVALID_HANDLE_VALUE) CloseHandle(pipe);
  }
};

TInstanceChannel::TInstanceChannel(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), impl_(std::make_unique<TImpl>()) {}

TInstanceChannel::~TInstanceChannel() {
  SetEvent(impl_->stop.h);
  if (impl_->thread.joinable()) impl_->thread.join();
}

// A pipe goes with the last handle to it: nothing is left behind by a
// window that was ended, and a name that is taken belongs to a window.
bool TInstanceChannel::Listen() {
  if (impl_->thread.joinable()) return true;
  // Only the first instance of a name may be made, so a second start fails
  // to make one; wine makes it anyway, so a name already there is asked
  // about first (without connecting, which would keep a window's thread).
  if (WaitNamedPipeW(Wide(name_).c_str(), 1) || GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  const HANDLE pipe = MakePipe(name_, true);
  if (pipe == INVALID_HANDLE_VALUE) return false;
  impl_->thread = std::thread([this, pipe] { impl_->Run(this, name_, pipe); });
  return true;
}

bool TInstanceChannel::HandOver(const QString& name, const QString& file, int timeoutMs) {
  const std::wstring path = Wide(name);
  HANDLE pipe = INVALID_HANDLE_VALUE;
  const ULONGLONG until = GetTickCount64() + ULONGLONG(timeoutMs);
  for (;;) {
    pipe = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                       nullptr);
    if (pipe != INVALID_HANDLE_VALUE) break;
    // Every instance busy with another start: wait for the next one.
    if (GetLastError() != ERROR_PIPE_BUSY || GetTickCount64() >= until) return false;
    WaitNamedPipeW(path.c_str(), 200);
  }
  // The window comes to the front when it takes the file: Windows lets it
  // only with the leave of the program in front, which is this one.
  AllowSetForegroundWindow(ASFW_ANY);
  const QByteArray message = EncodeHandOver(file);
  TEvent done;
  OVERLAPPED wov{};
  wov.hEvent = done.h;
  DWORD put = 0;
  bool taken = false;
  const BOOL wrote = WriteFile(pipe, message.constData(), DWORD(message.size()), nullptr, &wov);
  if (Finish(pipe, wov, wrote, DWORD(timeoutMs), nullptr, &put) && put == DWORD(message.size())) {
    char answer = 0;
    OVERLAPPED rov{};
    rov.hEvent = done.h;
    ResetEvent(done.h);
    DWORD got = 0;
    const BOOL read = ReadFile(pipe, &answer, 1, nullptr, &rov);
    taken = Finish(pipe, rov, read, DWORD(timeoutMs), nullptr, &got) && got == 1 && answer == kTaken;
  }
  CloseHandle(pipe);
  return taken;
}

}  // namespace tarn2
