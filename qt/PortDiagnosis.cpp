/*
 * Turns the diagnosis of a port, made at its device path, into text in the chosen language.
 */
#include "qt/PortDiagnosis.h"

#include "i18n/Messages.h"
#include "qt/SerialPlatform.h"

namespace tarn2 {

std::u16string PortFailureText(const std::string& port, TLang lang) {
  return PortErrorText(DiagnosePort(port, PortDevicePath(port)), lang);
}

}  // namespace tarn2
