// tarn2ctl's names, coeffs and backups: the meter's calibration read,
// written from files or backups, and every write backed up first and
// checked by reading it back.
#include <fstream>

#include "archive/MemoryGrid.h"
#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Utf.h"
#include "calib/CalibBackup.h"
#include "calib/CalibChecks.h"
#include "calib/CalibCompare.h"
#include "calib/CoeffsCsv.h"
#include "cli/CliOutput.h"
#include "cli/Commands.h"
#include "cli/FileAccess.h"
#include "cli/JsonWriter.h"
#include "cli/MeterSession.h"
#include "config/Config.h"

namespace tarn2::cli {
namespace {

// In the system's own separators: Qt names the Documents folder with
// slashes on Windows too, and the backups' paths are printed for the user.
// All lines but the last on stderr; the last ends the command.
[[noreturn]] void Fail(const std::vector<std::u16string>& lines) {
  for (size_t i = 0; i + 1 < lines.size(); ++i) PrintError(lines[i]);
  throw TCliFailure{lines.empty() ? std::u16string() : lines.back()};
}

// A names file or a coefficient CSV. One larger than any real table is
// refused before it is read: a pipe or a huge file costs no memory.
std::string ReadTextFile(const std::string& file, TLang lang) {
  std::ifstream in(TextPath(file), std::ios::binary);
  if (!in) throw TCliFailure{msg::FileUnreadable[lang] + FromUtf8(file)};
  std::error_code ec;
  const auto size = std::filesystem::file_size(TextPath(file), ec);
  if (!ec && size > kMaxCalibInputBytes) throw TCliFailure{msg::InputTooLarge[lang] + FromUtf8(file)};
  std::string text(kMaxCalibInputBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  if (in.bad()) throw TCliFailure{msg::FileUnreadable[lang] + FromUtf8(file)};
  text.resize(size_t(in.gcount()));
  if (text.size() > kMaxCalibInputBytes) throw TCliFailure{msg::InputTooLarge[lang] + FromUtf8(file)};
  return text;
}

// Values no meter can hold are never backed up for a write nor sent.
void CheckCoeffs(const TMatCoeffs& values, const TMatNames& names, TLang lang) {
  std::vector<std::u16string> problems = ImpossibleCoeffs(values, names, lang);
  if (problems.empty()) return;
  CapProblems(problems, lang);
  problems.insert(problems.begin(), msg::CoeffsRefused[lang]);
  Fail(problems);
}

TCalibBackup ReadBackupFile(const TCliOptions& o, TCalibKind kind) {
  TCalibBackup b;
  try {
    b = ReadBackup(TextPath(o.restoreFile));
  } catch (const EInOutError& e) {
    throw TCliFailure{FromUtf8(e.what())};
  }
  if (b.Kind != kind)
    throw TCliFailure{(b.Kind == TCalibKind::Names ? msg::BackupHoldsNames : msg::BackupHoldsCoeffs)[o.lang] +
                      FromUtf8(o.restoreFile)};
  return b;
}

// A backup of another meter is written only when asked for with --force.
void CheckSameMeter(const TCliOptions& o, const TCalibBackup& b, const TTarn2Base& link) {
  if (b.Info.SerialNumber != link.DevInfo().SerialNumber && !o.force)
    throw TCliFailure{msg::OtherMeterRefused[o.lang] + DeviceTitle(b.Info, o.lang)};
}

// The values just read, saved before anything is written; returns the file.
std::filesystem::path BackUp(const TCliOptions& o, const TTarn2Base& link, TCalibKind kind) {
  TCalibBackup b;
  b.Kind = kind;
  b.Taken = NowLocal();
  b.Info = link.DevInfo();
  b.Names = link.MatNames();
  b.Coeffs = link.MatCoeffs();
  std::filesystem::path file;
  try {
    file = WriteBackup(DataFolderOf(o), b);
  } catch (const EInOutError& e) {
    PrintError(WhereAndWhy(e.Error, o.lang));
    throw TCliFailure{msg::BackupFailed[o.lang]};
  }
  PrintLine(msg::BackupWritten[o.lang] + FromUtf8(PathText(file)));
  return file;
}

// The end of every write: what the meter holds now against what was sent.
void Report(const TCliOptions& o, std::vector<std::u16string> differences, const std::filesystem::path& backup) {
  if (differences.empty()) {
    PrintLine(msg::WrittenAndChecked[o.lang]);
    return;
  }
  differences.insert(differences.begin(), msg::WriteCheckFailed[o.lang]);
  differences.push_back(msg::BackupKeptIn[o.lang] + FromUtf8(PathText(backup)));
  Fail(differences);
}

// Names from the grid are stored and sent as the editor's write does, then read back.
void WriteNames(const TCliOptions& o, TMeterSession& s, TMemoryGrid& grid) {
  TTarn2Base& link = s.Link();
  const std::filesystem::path backup = BackUp(o, link, TCalibKind::Names);
  s.Run([&] { link.ApplyNamesGrid(grid); }, otNamesWrite);
  const TMatNames sent = link.MatNames();
  s.Run(&ITarn2::ReadMatNames, otNamesRead);
  Report(o, NamesDifferenceLines(DifferentNames(sent, link.MatNames()), sent, link.MatNames(), o.lang), backup);
}

void WriteCoeffs(const TCliOptions& o, TMeterSession& s, const TMatCoeffs& values,
                 const std::filesystem::path& backup) {
  TTarn2Base& link = s.Link();
  link.MatCoeffs() = values;
  try {
    s.Run(&ITarn2::WriteMatCoeffs, otCoeffsWrite);
  } catch (const TCliFailure& f) {
    // The groups go one by one: some may be in the meter already.
    Fail({f.message, msg::CoeffsWriteInterrupted[o.lang], msg::BackupKeptIn[o.lang] + FromUtf8(PathText(backup)),
          msg::RestoreWithTool[o.lang] + FromUtf8(o.port) + msg::RestoreWithToolFile[o.lang] +
              FromUtf8(PathText(backup))});
  }
  s.Run(&ITarn2::ReadMatCoeffs, otCoeffsRead);
  Report(o, CoeffsDifferenceLines(DifferentCoeffs(values, link.MatCoeffs()), link.MatNames(), o.lang), backup);
}

}  // namespace

void RunNames(const TCliOptions& o) {
  std::vector<std::u16string> names;
  if (!o.writeFile.empty()) {
    const std::vector<TCsvProblem> problems = NamesFromText(ReadTextFile(o.writeFile, o.lang), names);
    if (!problems.empty()) Fail(CsvProblemLines(problems, o.lang));
    for (const std::u16string& w : LongNameWarnings(names, o.lang)) PrintError(w);
  }
  const TCalibBackup restore = o.restoreFile.empty() ? TCalibBackup{} : ReadBackupFile(o, TCalibKind::Names);

  TMeterSession s(o.lang, o.verbose);
  s.Connect(o.port);
  s.Run(&ITarn2::ReadMatNames, otNamesRead);
  TMemoryGrid grid(1, 20);
  if (!o.writeFile.empty()) {
    for (int r = 0; r < TMatNames::kEntries; ++r) grid.SetCell(0, r, names[size_t(r)]);
    WriteNames(o, s, grid);
  } else if (!o.restoreFile.empty()) {
    CheckSameMeter(o, restore, s.Link());
    const TMatNames held = s.Link().MatNames();
    // The backup's table fills the grid and stays under it: bytes past a
    // name's end go back too.
    s.Link().MatNames() = restore.Names;
    s.Link().UpdateNamesGrid(grid);
    s.Link().MatNames() = held;
    const std::filesystem::path backup = BackUp(o, s.Link(), TCalibKind::Names);
    s.Link().MatNames() = restore.Names;
    s.Run([&] { s.Link().ApplyNamesGrid(grid); }, otNamesWrite);
    const TMatNames sent = s.Link().MatNames();
    s.Run(&ITarn2::ReadMatNames, otNamesRead);
    Report(o, NamesDifferenceLines(DifferentNames(sent, s.Link().MatNames()), sent, s.Link().MatNames(), o.lang),
           backup);
  } else {
    s.Link().UpdateNamesGrid(grid);
    Print(grid.Dump());
  }
}

void RunCoeffs(const TCliOptions& o) {
  const std::string csv = o.writeFile.empty() ? std::string() : ReadTextFile(o.writeFile, o.lang);
  const TCalibBackup restore = o.restoreFile.empty() ? TCalibBackup{} : ReadBackupFile(o, TCalibKind::Coeffs);

  TMeterSession s(o.lang, o.verbose);
  s.Connect(o.port);
  s.Run(&ITarn2::ReadMatCoeffs, otCoeffsRead);
  TTarn2Base& link = s.Link();
  if (o.csv) {
    const std::string text = CoeffsToCsv(link.MatCoeffs(), link.MatNames(), o.lang);
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else if (!o.writeFile.empty()) {
    TMatCoeffs values = link.MatCoeffs();
    const std::vector<TCsvProblem> problems = ApplyCoeffsCsv(csv, values);
    if (!problems.empty()) Fail(CsvProblemLines(problems, o.lang));  // nothing is written
    CheckCoeffs(values, link.MatNames(), o.lang);
    WriteCoeffs(o, s, values, BackUp(o, link, TCalibKind::Coeffs));
  } else if (!o.restoreFile.empty()) {
    CheckSameMeter(o, restore, link);
    CheckCoeffs(restore.Coeffs, link.MatNames(), o.lang);
    WriteCoeffs(o, s, restore.Coeffs, BackUp(o, link, TCalibKind::Coeffs));
  } else {
    TMemoryGrid grid;
    link.UpdateCoeffsGrid(o.sensor, o.group, grid);
    Print(grid.Dump());
  }
}

void RunBackups(const TCliOptions& o) {
  const std::filesystem::path data = DataFolderOf(o);
  const std::vector<TBackupEntry> list = ListBackups(data);
  if (o.json) {
    TJsonWriter json;
    json.BeginArray();
    for (const TBackupEntry& e : list) {
      json.BeginObject();
      if (e.Error.empty()) {
        const TDateTime& t = e.Backup.Taken;
        json.Key("time")
            .String(IsoDateTime(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second))
            .Key("kind")
            .String(KindWord(e.Backup.Kind))
            .Key("meter")
            .String(ToUtf8(DeviceTitle(e.Backup.Info, o.lang)))
            .Key("serialNumber")
            .Number(int64_t(e.Backup.Info.SerialNumber));
      } else {
        json.Key("error").String(e.Error);
      }
      json.Key("file").String(PathText(e.File)).EndObject();
    }
    json.EndArray();
    PrintLine(std::string_view(json.Text()));
    return;
  }
  if (list.empty()) PrintError(msg::NoBackups[o.lang] + FromUtf8(PathText(BackupFolder(data))));
  for (const TBackupEntry& e : list) {
    if (!e.Error.empty()) {
      PrintError(std::string_view(e.Error));
      continue;
    }
    PrintLine(BackupTimeText(e.Backup.Taken) + "\t" + KindWord(e.Backup.Kind) + "\t" +
              ToUtf8(DeviceTitle(e.Backup.Info, o.lang)) + "\t" + PathText(e.File));
  }
}

}  // namespace tarn2::cli
