#pragma once
// Requests to end the program that come from outside (SIGTERM, SIGINT,
// SIGHUP and SIGQUIT on POSIX systems), turned into a call on the
// user-interface thread.
#include <functional>
#include <string>

class QObject;

namespace tarn2 {

// Calls onRequest in owner's thread, with the signal's number, each time the
// program is asked to end; the watch lives as long as owner.
void CallOnTerminationRequest(QObject* owner, std::function<void(int signal)> onRequest);
// "SIGTERM" and the like, for messages.
std::string SignalName(int signal);
// Ends the process with the status of that signal if it has not ended by
// itself within seconds: the last resort when something still waits.
void EndProcessAfter(int seconds, int signal);

}  // namespace tarn2
