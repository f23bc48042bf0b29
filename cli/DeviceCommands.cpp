#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "base/Cp1251.h"
#include "base/Utf.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/DownloadProgress.h"
#include "cli/FileAccess.h"
#include "cli/JsonWriter.h"
#include "cli/LibraryCommands.h"
#include "cli/LibraryToolTexts.h"
#include "cli/MeterSession.h"
#include "cli/ToolConsole.h"
#include "qt/PortList.h"

namespace tarn2::cli {
namespace {

// A version field of the identity: its text up to the first NUL, control
// characters shown as '?'.
std::string VersionField(const uint8_t* p, size_t n) {
  std::u16string text = FromCp1251Field(p, n);
  for (char16_t& c : text)
    if (c < 0x20 || c == 0x7F) c = u'?';
  return ToUtf8(text);
}

std::string Field(const char* name, const std::string& value) { return std::string(name) + ":\t" + value; }

std::string Num(unsigned v, const char* fmt) {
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
  struct TNumber {
    const char* name;  // in the text
    const char* key;   // in JSON
    unsigned value;
    const char* format;
  };
  const TNumber numbers[] = {
      {"StructVersion", "structVersion", d.StructVersion, "%u"},
      {"DevType", "devType", d.DevType, "%u"},
      {"DevVersion", "devVersion", d.DevVersion, "%u"},
      {"SerialNumber", "serialNumber", d.SerialNumber, "0x%04X"},
      {"FabricationYear", "fabricationYear", d.FabricationYear, "%u"},
      {"FabricationWeek", "fabricationWeek", d.FabricationWeek, "%u"},
      {"FirmwareCRC", "firmwareCrc", d.FirmwareCRC, "0x%08X"},
  };
  struct TText {
    const char* name;
    const char* key;
    std::string text;
  };
  const TText texts[] = {
      {"SoftVersion", "softVersion", VersionField(d.SoftVersion.data(), d.SoftVersion.size())},
      {"HardVersion", "hardVersion", VersionField(d.HardVersion.data(), d.HardVersion.size())},
  };
  if (o.json) {
    TJsonWriter json;
    json.BeginObject().Key("title").String(ToUtf8(s.Link().GetDeviceTitle()));
    json.Key("port").String(s.Link().GetPortName());
    for (const TNumber& n : numbers) json.Key(n.key).Number(int64_t(n.value));
    for (const TText& t : texts) json.Key(t.key).String(t.text);
    PrintLine(std::string_view(json.EndObject().Text()));
    return;
  }
  PrintLine(s.Link().GetDeviceTitle());
  PrintLine(Field("Port", s.Link().GetPortName()));
  for (const TNumber& n : numbers) PrintLine(Field(n.name, Num(n.value, n.format)));
  for (const TText& t : texts) PrintLine(Field(t.name, t.text));
}

namespace {

// One meter of download --all: its whole archive into the library, and its
// line. Throws TCliFailure for a meter or a library that failed.
void DownloadIntoLibrary(const TCliOptions& o, const std::string& port, std::u16string& name) {
  TMeterSession s(o.lang, o.verbose);
  s.Connect(port);
  name = s.Link().GetDeviceTitle() + u" (" + FromUtf8(port) + u")";
  TDownloadProgress progress(o.lang, !o.quiet && ErrorIsTerminal());
  s.OnEvent([&](TOperationType op) {
    if (op == otArchReadContinue || op == otArchReadComplete) progress.Show(s.Link().GetArchLoadProgress());
  });
  try {
    s.Run(&ITarn2::ReadData, otArchReadComplete);
  } catch (const TCliFailure&) {
    progress.End();
    s.Link().CancelDownload();
    throw;
  }
  progress.End();
  // Only a whole archive goes in, as with a single meter.
  if (s.Link().DownloadCutShort()) throw TCliFailure{msg::DownloadCutShortAlone[o.lang]};
  const TLibraryNote library = RecordDownload(o, s.Link(), 0);
  s.Link().Disconnect();
  if (library.Failure) throw *library.Failure;
  const TArchDupStat st = s.Link().RemoveDuplicates();
  PrintLine(name + u": " + StatLine(msg::ArchiveReaded, st.Duplicates, st.Uniquie, st.New, o.lang) + u" " +
            library.Text);
}

// download --all: one meter after another; a failed one does not stop the rest.
void DownloadAll(const TCliOptions& o) {
  const std::vector<std::string> ports = PresentMeterPorts(ListSerialDevices(), o.meterPorts);
  if (ports.empty()) throw TCliFailure{msg::NoMeters[o.lang]};
  size_t failed = 0;
  for (const std::string& port : ports) {
    std::u16string name = FromUtf8(port);
    try {
      DownloadIntoLibrary(o, port, name);
    } catch (const TCliFailure& f) {
      PrintError(name + u": " + f.message);
      ++failed;
    }
  }
  if (failed) {
    std::u16string text = msg::MetersFailed[o.lang];
    text.replace(text.find(u"%1"), 2, FromAscii(std::to_string(failed)));
    text.replace(text.find(u"%2"), 2, FromAscii(std::to_string(ports.size())));
    throw TCliFailure{text};
  }
}

}  // namespace

void RunDownload(const TCliOptions& o) {
  if (!o.noLibrary) WarnIfShared(o);
  if (o.all) return DownloadAll(o);
  const bool existed = !IsStdStream(o.output) && QFileInfo::exists(QString::fromStdString(o.output));
  const bool mergeInto = o.merge && existed;
  TDownloadProgress progress(o.lang, !o.quiet && ErrorIsTerminal());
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
  std::optional<TCliFailure> failed;
  s.OnEvent([&](TOperationType op) {
    if (op == otArchReadContinue || op == otArchReadComplete) progress.Show(s.Link().GetArchLoadProgress());
  });
  try {
    s.Run(&ITarn2::ReadData, otArchReadComplete);
    progress.End();
  } catch (const TCliFailure& f) {
    progress.End();
    // A meter that stops answering, goes away or sends only noise midway.
    s.Link().CancelDownload();
    if (s.Link().Store().size() == held) throw;
    failed = f;
  }
  // A meter that sent more than it can hold: what arrived is no archive
  // either, and a script must not take it for one.
  if (!failed && s.Link().DownloadCutShort()) failed = TCliFailure{msg::DownloadCutShortAlone[o.lang]};
  // A part of a download never takes the place of the file named, nor
  // makes one where none was: it is dropped, or kept under a name of its own.
  std::string target = o.output;
  if (failed) {
    if (!o.keepPartial)
      throw TCliFailure{failed->message + u"\n" +
                        (existed ? msg::FileUnchanged[o.lang] + FromUtf8(o.output) + u"\n" : std::u16string()) +
                        msg::NothingWritten[o.lang]};
    if (!IsStdStream(o.output)) target = PartialFileName(o.output);
  }
  // A whole download goes into the results library as well; a part of one
  // waits there for the meter to be read whole.
  const TLibraryNote library = failed ? TLibraryNote{} : RecordDownload(o, s.Link(), held);
  // The port is done with. Closing it removes its lock file, which can wait
  // on the file system's journal for as long as the save's flushes to disk;
  // so the duplicates go and the file is saved on another thread meanwhile.
  // Neither touches the port, nor the close a result.
  TArchDupStat st;
  std::exception_ptr failure;
  const auto finish = [&] {
    try {
      st = s.Link().RemoveDuplicates();
      SaveArchive(s.Link(), target, o.lang);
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
  const std::u16string line =
      StatLine(msg::ArchiveReaded, st.Duplicates, st.Uniquie, st.New, o.lang) + u" " + library.Text;
  // stdout may carry the archive itself.
  IsStdStream(o.output) ? PrintError(line) : PrintLine(line);
  if (!failed) {
    if (library.Failure) throw *library.Failure;
    return;
  }
  std::u16string where;
  if (!IsStdStream(target)) where = std::u16string(u"\n") + msg::PartialSavedIn[o.lang] + FromUtf8(target);
  if (existed) where += std::u16string(u"\n") + msg::FileUnchanged[o.lang] + FromUtf8(o.output);
  throw TCliFailure{failed->message + where};
}

void RunClock(const TCliOptions& o) {
  TMeterSession s(o.lang, o.verbose);
  s.Connect(o.port);
  s.Run(&ITarn2::SynchronyzeClock, otClockWrite);
  PrintLine(msg::ClockSynced[o.lang]);
}

}  // namespace tarn2::cli
