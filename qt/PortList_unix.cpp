// The port list through Qt Serial Port, with sysfs for the USB ids where
// Qt knows none.
#include <QSerialPortInfo>

#include "qt/PortList.h"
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

}  // namespace tarn2
