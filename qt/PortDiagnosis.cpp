#include "qt/PortDiagnosis.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "i18n/Messages.h"
#include "base/Utf.h"
#include "qt/PortList.h"

namespace tarn2 {

std::u16string PortFailureText(const std::string& port, TLang lang) {
  const std::string path = PortDevicePath(port);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return msg::PortNotFound[lang] + FromUtf8(port);
  if (::access(path.c_str(), R_OK | W_OK) != 0) {
    const group* g = ::getgrgid(st.st_gid);
    const std::u16string groupName = g ? FromUtf8(g->gr_name) : FromUtf8(std::to_string(st.st_gid));
    return msg::PortDenied[lang] + FromUtf8(port) + msg::PortDeniedFix[lang] + groupName +
           msg::PortDeniedFixEnd[lang];
  }
  return msg::PortBusy[lang];
}

}  // namespace tarn2
