#include "qt/PortList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace tarn2 {
namespace {

QString ReadSysfsValue(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll()).trimmed();
}

// Walks up from the tty's device folder to the USB device that carries
// idVendor and idProduct.
bool SysfsUsbIds(const QString& portName, QString& vid, QString& pid) {
  QString dir = QFileInfo(QStringLiteral("/sys/class/tty/") + portName + QStringLiteral("/device")).canonicalFilePath();
  for (int depth = 0; depth < 6 && !dir.isEmpty() && dir != QStringLiteral("/"); ++depth) {
    vid = ReadSysfsValue(dir + QStringLiteral("/idVendor"));
    pid = ReadSysfsValue(dir + QStringLiteral("/idProduct"));
    if (!vid.isEmpty() && !pid.isEmpty()) return true;
    dir = QFileInfo(dir).path();
  }
  return false;
}

QString Hex4(uint16_t v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

std::vector<TPortDevice> ListSerialDevices() {
  std::vector<TPortDevice> out;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    TPortDevice dev;
    dev.FriendlyName = (info.description() + QStringLiteral(" (") + info.portName() + QStringLiteral(")")).toStdString();
    QString vid, pid;
    if (info.hasVendorIdentifier() && info.hasProductIdentifier()) {
      vid = Hex4(info.vendorIdentifier());
      pid = Hex4(info.productIdentifier());
    } else if (SysfsUsbIds(info.portName(), vid, pid)) {
      vid = vid.toUpper();
      pid = pid.toUpper();
    }
    if (!vid.isEmpty()) dev.HardwareId = QStringLiteral("USB\\VID_%1&PID_%2").arg(vid, pid).toStdString();
    out.push_back(std::move(dev));
  }
  return out;
}

std::vector<std::string> PresentMeterPorts(const std::vector<TPortDevice>& devices,
                                           const std::vector<std::string>& extraPaths) {
  std::vector<std::string> ports = EnumerateMeterPorts(devices);
  for (const std::string& p : extraPaths)
    if (QFileInfo::exists(QString::fromStdString(p))) ports.push_back(p);
  return ports;
}

std::string PortDevicePath(const std::string& name) {
  if (name.starts_with('/') || name.starts_with("./") || name.starts_with("../")) return name;
  return "/dev/" + name;
}

}  // namespace tarn2
