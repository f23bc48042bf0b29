#include "qt/PortList.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include "qt/SerialPlatform.h"

namespace tarn2 {
namespace {

QString Hex4(uint16_t v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

std::vector<TPortDevice> ListSerialDevices() {
  std::vector<TPortDevice> out;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    TPortDevice dev;
    dev.FriendlyName =
        (info.description() + QStringLiteral(" (") + info.portName() + QStringLiteral(")")).toStdString();
    QString vid, pid;
    if (info.hasVendorIdentifier() && info.hasProductIdentifier()) {
      vid = Hex4(info.vendorIdentifier());
      pid = Hex4(info.productIdentifier());
    } else if (PlatformUsbIds(info.portName(), vid, pid)) {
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

}  // namespace tarn2
