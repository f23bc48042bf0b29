#pragma once
// Requests to end the program that come from outside (SIGTERM and SIGINT on
// POSIX systems), turned into a call on the user-interface thread.
#include <functional>

class QObject;

namespace tarn2 {

// Calls onRequest in owner's thread each time the program is asked to end;
// the watch lives as long as owner.
void CallOnTerminationRequest(QObject* owner, std::function<void()> onRequest);

}  // namespace tarn2
