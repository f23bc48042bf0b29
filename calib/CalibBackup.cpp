/*
 * Turns a calibration backup (material names or coefficient groups) into a fixed-size byte layout
 * and back: a header of mark, layout version, kind, time taken and device info, a body, and a
 * check sum in the last four bytes. WriteBackup encodes once and then tries names in a "backups"
 * subfolder for copy numbers 1 to 1000 until one commits as a new file. ReadBackup reads the file
 * and hands its bytes to DecodeBackup, which rejects a wrong mark, version, kind, size or check
 * sum and impossible coefficients; the error is rethrown with the file's path. ListBackups reads
 * every backup file, keeps unreadable ones with their error text, and sorts newest first.
 */
#include "calib/CalibBackup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <tuple>

#include "base/AtomicFile.h"
#include "base/ByteIO.h"
#include "base/Errors.h"
#include "base/Utf.h"
#include "calib/CalibChecks.h"

namespace tarn2 {
namespace {

constexpr char kMark[8] = {'T', 'A', 'R', 'N', '2', 'C', 'A', 'L'};
constexpr uint16_t kLayoutVersion = 1;
constexpr size_t kHeaderSize = 76;
// The coefficients body is a run of groups of this size: a 4-byte count, then one block per
// material.
constexpr size_t kGroupSize = 4 + TCoeffGroup::kMaterials * TCoeffGroup::kBlockSize;  // 1284

size_t SizeOf(TCalibKind kind) { return kind == TCalibKind::Names ? kNamesBackupSize : kCoeffsBackupSize; }

// The path is left empty here; ReadBackup adds it.
[[noreturn]] void Bad(const std::string& why) { throw EInOutError(why, TError(TFailure::Damaged, {}, why)); }

// The copy number in a backup's name: N of "...T143015-N", else 1.
int CopyNumber(const std::filesystem::path& file) {
  // For a stem ending "T143015-3" the last dash follows the last 'T' and 3 is returned; for one
  // ending "T143015" the last dash lies in the date before the 'T', so 1 is returned.
  const std::string stem = PathText(file.stem());
  const size_t t = stem.rfind('T'), dash = stem.rfind('-');
  if (t == std::string::npos || dash == std::string::npos || dash < t) return 1;
  try {
    return std::stoi(stem.substr(dash + 1));
  } catch (const std::exception&) {
    return 1;
  }
}

}  // namespace

const char* KindWord(TCalibKind kind) { return kind == TCalibKind::Names ? "names" : "coeffs"; }

std::vector<uint8_t> EncodeBackup(const TCalibBackup& b) {
  // Zero-filled, so bytes 11 and 19 and the rest of the header stay zero.
  std::vector<uint8_t> out(SizeOf(b.Kind), 0);
  uint8_t* p = out.data();
  std::memcpy(p, kMark, sizeof kMark);
  PutU16(p + 8, kLayoutVersion);
  p[10] = uint8_t(b.Kind);
  PutU16(p + 12, uint16_t(b.Taken.Year));
  p[14] = uint8_t(b.Taken.Month);
  p[15] = uint8_t(b.Taken.Day);
  p[16] = uint8_t(b.Taken.Hour);
  p[17] = uint8_t(b.Taken.Minute);
  p[18] = uint8_t(b.Taken.Second);
  b.Info.Encode(p + 20);
  uint8_t* body = p + kHeaderSize;
  if (b.Kind == TCalibKind::Names) {
    std::copy(b.Names.Bytes.begin(), b.Names.Bytes.end(), body);
  } else {
    for (const TCoeffGroup& g : b.Coeffs) {
      PutI32(body, g.count);
      for (int m = 0; m < TCoeffGroup::kMaterials; ++m)
        g.EncodeBlock(m, body + 4 + TCoeffGroup::kBlockSize * size_t(m));
      body += kGroupSize;
    }
  }
  // DecodeBackup recomputes the sum over the same (size−4)/4 words.
  PutU32(p + out.size() - 4, CRC32Words(p, (out.size() - 4) / 4));
  return out;
}

TCalibBackup DecodeBackup(const uint8_t* data, size_t size) {
  if (size < kHeaderSize || std::memcmp(data, kMark, sizeof kMark) != 0) Bad("not a TARN-2 backup");
  if (GetU16(data + 8) != kLayoutVersion) Bad("backup layout " + std::to_string(GetU16(data + 8)) + " is not known");
  TCalibBackup b;
  if (data[10] != uint8_t(TCalibKind::Names) && data[10] != uint8_t(TCalibKind::Coeffs))
    Bad("backup kind " + std::to_string(data[10]) + " is not known");
  b.Kind = TCalibKind(data[10]);
  // The size must match before the check sum is read from its last four bytes.
  if (size != SizeOf(b.Kind))
    Bad(std::to_string(size) + " bytes where a backup of " + KindWord(b.Kind) + " has " +
        std::to_string(SizeOf(b.Kind)));
  if (GetU32(data + size - 4) != CRC32Words(data, (size - 4) / 4)) Bad("the backup is damaged (check sum)");
  b.Taken.Year = GetU16(data + 12);
  b.Taken.Month = data[14];
  b.Taken.Day = data[15];
  b.Taken.Hour = data[16];
  b.Taken.Minute = data[17];
  b.Taken.Second = data[18];
  b.Info = TDeviceInfo::Decode(data + 20);
  const uint8_t* body = data + kHeaderSize;
  if (b.Kind == TCalibKind::Names) {
    std::copy(body, body + TMatNames::kSize, b.Names.Bytes.begin());
  } else {
    for (TCoeffGroup& g : b.Coeffs) {
      g.count = GetI32(body);
      for (int m = 0; m < TCoeffGroup::kMaterials; ++m)
        g.DecodeBlock(m, body + 4 + TCoeffGroup::kBlockSize * size_t(m));
      body += kGroupSize;
    }
    // A check sum proves only that the file is as written; what it holds
    // must be as possible as a meter's own values before it can reach one.
    const std::vector<std::u16string> impossible = ImpossibleCoeffs(b.Coeffs, b.Names, enUS);
    if (!impossible.empty())
      Bad("the backup holds what no meter can (" + ToUtf8(impossible.front()) +
          (impossible.size() > 1 ? ", and " + std::to_string(impossible.size() - 1) + " more" : std::string()) + ")");
  }
  return b;
}

// Serial 0x1A2B gives "1A2B"; copy 1 adds no suffix, which CopyNumber reads back as 1.
std::string BackupFileName(uint16_t serial, TCalibKind kind, const TDateTime& t, int copy) {
  char b[80];
  std::snprintf(b, sizeof b, "%04X-%s-%04d-%02d-%02dT%02d%02d%02d", unsigned(serial), KindWord(kind), t.Year, t.Month,
                t.Day, t.Hour, t.Minute, t.Second);
  std::string name = b;
  // Appended: GCC 12 takes "x" + string for an overlapping copy.
  if (copy > 1) name.append("-").append(std::to_string(copy));
  return name.append(kBackupExtension);
}

std::filesystem::path BackupFolder(const std::filesystem::path& dataFolder) { return dataFolder / "backups"; }

std::filesystem::path WriteBackup(const std::filesystem::path& dataFolder, const TCalibBackup& b) {
  const std::filesystem::path folder = BackupFolder(dataFolder);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec)
    throw EInOutError("Cannot create folder \"" + PathText(folder) + "\": " + ec.message(),
                      TError(FailureOf(ec), PathText(folder), ec.message()));
  const std::vector<uint8_t> bytes = EncodeBackup(b);
  // Another backup of the same second, of this program or another, keeps
  // its name: the next free copy number is taken.
  for (int copy = 1; copy <= 1000; ++copy) {
    const std::filesystem::path file = folder / BackupFileName(b.Info.SerialNumber, b.Kind, b.Taken, copy);
    // The link itself is checked, so a link, even one pointing nowhere, counts as a used name.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) continue;
    TAtomicFileWriter w(file);
    std::copy(bytes.begin(), bytes.end(), w.Space(bytes.size()));
    // When CommitNew reports failure, the loop tries the next copy number.
    if (w.CommitNew()) return file;
  }
  // Reached only after all 1000 copy numbers were tried.
  const std::string why = "every name of this second is taken";
  throw EInOutError("Cannot write a backup in \"" + PathText(folder) + "\": " + why,
                    TError(TFailure::Busy, PathText(folder), why));
}

TCalibBackup ReadBackup(const std::filesystem::path& file) {
  const auto fail = [&](TFailure kind, const std::string& why) -> EInOutError {
    return EInOutError("Cannot read backup \"" + PathText(file) + "\": " + why, TError(kind, PathText(file), why));
  };
  const auto failed = [&](int code) {
    const std::error_code ec(code, std::generic_category());
    return fail(FailureOf(ec), ec.message());
  };
  std::error_code ec;
  // A directory or any other non-regular file gives NotAFile; an error while checking is reported
  // with its own kind.
  if (!std::filesystem::is_regular_file(file, ec))
    throw ec ? fail(FailureOf(ec), ec.message()) : fail(TFailure::NotAFile, "not a regular file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw failed(errno);
  // One byte more than the largest backup shows a file that is too long.
  std::vector<uint8_t> bytes(kCoeffsBackupSize + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  if (in.bad()) throw failed(errno);
  // A short or long file keeps its real size, and DecodeBackup accepts only the exact size of its
  // kind.
  bytes.resize(size_t(in.gcount()));
  try {
    return DecodeBackup(bytes.data(), bytes.size());
  } catch (const EInOutError& e) {
    throw fail(e.Error.Kind, e.what());
  }
}

std::vector<TBackupEntry> ListBackups(const std::filesystem::path& dataFolder) {
  std::vector<TBackupEntry> list;
  std::error_code ec;
  // A missing or unreadable folder stops the loop and gives what was listed so far, possibly
  // nothing.
  for (std::filesystem::directory_iterator it(BackupFolder(dataFolder), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != kBackupExtension) continue;
    TBackupEntry e;
    e.File = it->path();
    try {
      e.Backup = ReadBackup(e.File);
    } catch (const EInOutError& err) {
      e.Error = err.what();
    }
    list.push_back(std::move(e));
  }
  // Backups of one second follow the order they were written in.
  const auto key = [](const TBackupEntry& e) {
    const TDateTime& t = e.Backup.Taken;
    std::error_code ignored;
    // Readable entries sort before failed ones, and newer times before older; failed entries carry
    // a default time.
    return std::make_tuple(e.Error.empty(), t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second,
                           std::filesystem::last_write_time(e.File, ignored), CopyNumber(e.File),
                           PathText(e.File.filename()));
  };
  // The greater key comes first, so the order is descending.
  std::sort(list.begin(), list.end(), [&](const TBackupEntry& a, const TBackupEntry& b) { return key(a) > key(b); });
  return list;
}

std::string BackupTimeText(const TDateTime& t) {
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
  return b;
}

}  // namespace tarn2
