#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "base/Utf.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/FileAccess.h"
#include "cli/MeterSession.h"
#include "qt/PortList.h"

namespace tarn2::cli {
namespace {

std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", p[i]);
    if (i) s += ' ';
    s += b;
  }
  return s;
}

std::string Field(const char* name, const std::string& value) { return std::string(name) + ":\t" + value; }

std::string Num(unsigned v, const char* fmt = "%u") {
  char b[32];
  std::snprintf(b, sizeof b, fmt, v);
  return b;
}

}  // namespace

void RunPorts(const TCliOptions& o) {
  const std::vector<std::string> ports = PresentMeterPorts(ListSerialDevices(), o.meterPorts);
  int found = 0;
  for (const std::string& port : ports) {
    TMeterSession s(o.lang, o.verbose);
    try {
      s.Connect(port);
    } catch (const TCliFailure& f) {
      PrintError(FromUtf8(port) + u": " + f.message);
      continue;
    }
    PrintLine(s.Link().GetPortName() + "\t" + ToUtf8(s.Link().GetDeviceTitle()));
    ++found;
  }
  if (found == 0) PrintError(msg::NoMeters[o.lang]);
}

void RunInfo(const TCliOptions& o) {
  TMeterSession s(o.lang, o.verbose);
  s.Connect(o.port);
  const TDeviceInfo& d = s.Link().DevInfo();
  PrintLine(s.Link().GetDeviceTitle());
  PrintLine(Field("Port", s.Link().GetPortName()));
  PrintLine(Field("StructVersion", Num(d.StructVersion)));
  PrintLine(Field("DevType", Num(d.DevType)));
  PrintLine(Field("DevVersion", Num(d.DevVersion)));
  PrintLine(Field("SerialNumber", Num(d.SerialNumber, "0x%04X")));
  PrintLine(Field("FabricationYear", Num(d.FabricationYear)));
  PrintLine(Field("FabricationWeek", Num(d.FabricationWeek)));
  PrintLine(Field("FirmwareCRC", Num(d.FirmwareCRC, "0x%08X")));
  PrintLine(Field("SoftVersion", Hex(d.SoftVersion.data(), d.SoftVersion.size())));
  PrintLine(Field("HardVersion", Hex(d.HardVersion.data(), d.HardVersion.size())));
}

void RunDownload(const TCliOptions& o) {
  const bool mergeInto = o.merge && QFileInfo::exists(QString::fromStdString(o.output));
  if (!mergeInto) CheckReplaceable(o.output, o.force, o.lang);
  TMeterSession s(o.lang, o.verbose);
  if (mergeInto) {
    LoadArchive(s.Link(), o.output, o.lang);
    s.Link().RemoveDuplicates();
  }
  s.Connect(o.port);
  // Room for all a meter can hold, on large pages where the system has them:
  // far fewer page faults while the chunks arrive, and fewer address
  // translations missed when the duplicates go.
  s.Link().Store().Reserve(s.Link().Store().size() + TTarn2Base::kMaxDownload);
  const size_t held = s.Link().Store().size();
  std::optional<TCliFailure> stalled;
  try {
    s.Run(&ITarn2::ReadData, otArchReadComplete);
  } catch (const TCliFailure& f) {
    // A meter that stops answering, goes away or sends only noise midway:
    // what arrived is saved all the same, and the failure still ends the run.
    s.Link().CancelDownload();
    if (s.Link().Store().size() == held) throw;
    stalled = f;
  }
  // The port is done with. Closing it removes its lock file, which can wait
  // on the file system's journal for as long as the save's flushes to disk;
  // so the duplicates go and the file is saved on another thread meanwhile.
  // Neither touches the port, nor the close a result.
  TArchDupStat st;
  std::exception_ptr failure;
  const auto finish = [&] {
    try {
      st = s.Link().RemoveDuplicates();
      SaveArchive(s.Link(), o.output, o.lang);
    } catch (...) {
      failure = std::current_exception();
    }
  };
  std::thread worker;
  try {
    worker = std::thread(finish);
  } catch (const std::system_error&) {
    // No thread to be had: one after the other.
  }
  s.Link().Disconnect();
  if (worker.joinable())
    worker.join();
  else
    finish();
  if (failure) std::rethrow_exception(failure);
  PrintLine(StatLine(msg::ArchiveReaded, st.Duplicates, st.Uniquie, st.New, o.lang) + u" ");
  if (stalled) throw *stalled;
  // What arrived is saved, but a script must not take it for the archive.
  if (s.Link().DownloadCutShort()) throw TCliFailure{msg::DownloadCutShort[o.lang]};
}

void RunClock(const TCliOptions& o) {
  TMeterSession s(o.lang, o.verbose);
  s.Connect(o.port);
  s.Run(&ITarn2::SynchronyzeClock, otClockWrite);
  PrintLine(msg::ClockSynced[o.lang]);
}

}  // namespace tarn2::cli
