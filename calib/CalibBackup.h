#pragma once
// Backups of a meter's calibration: the names table or the coefficient
// groups as last read from the meter, saved before anything is written to
// it, so that a slip in an editor can always be undone.
//
// One file per write in the "backups" folder of the data folder, named
// "<serial>-<kind>-<local time>.tarn2cal" ("0805-coeffs-2026-12-12T143015
// .tarn2cal"; a second backup within the same second gets "-2" before the
// extension). Files are written whole or not at all and never replaced or
// removed by the programs.
//
// Layout (little-endian):
//   0  8  "TARN2CAL"
//   8  2  layout version, 1
//  10  1  kind: 1 names, 2 coefficients
//  11  1  0
//  12  2  year; 14 month, 15 day, 16 hour, 17 minute, 18 second (1 byte each)
//  19  1  0
//  20 56  the meter's identity (TDeviceInfo)
//  76     names: the 500-byte names table (file of 580 bytes)
//         coefficients: five groups, each a 32-bit material count and 20
//         material blocks of 64 bytes (file of 6500 bytes)
//  -4  4  CRC-32 of every byte before it, as the meter computes it
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/Tarn2Records.h"
#include "base/MCU_utils.h"

namespace tarn2 {

enum class TCalibKind : uint8_t { Names = 1, Coeffs = 2 };

struct TCalibBackup {
  TCalibKind Kind = TCalibKind::Names;
  TDateTime Taken;  // local time; MSec is not kept
  TDeviceInfo Info;
  TMatNames Names;    // kind Names
  TMatCoeffs Coeffs;  // kind Coeffs
};

constexpr const char* kBackupExtension = ".tarn2cal";
constexpr size_t kNamesBackupSize = 580;
constexpr size_t kCoeffsBackupSize = 6500;

std::vector<uint8_t> EncodeBackup(const TCalibBackup& b);
// Throws EInOutError with the reason when the bytes are no backup of this
// layout: wrong size, mark or kind, or a check that does not match.
TCalibBackup DecodeBackup(const uint8_t* data, size_t size);

// "0805-names-2026-12-12T143015.tarn2cal"; copy 2 and up: "...T143015-2.tarn2cal".
std::string BackupFileName(uint16_t serial, TCalibKind kind, const TDateTime& t, int copy = 1);
// "<data folder>/backups".
std::filesystem::path BackupFolder(const std::filesystem::path& dataFolder);

// Writes the backup under a name no file has yet, creating the folder.
// Returns the file written; throws EInOutError.
std::filesystem::path WriteBackup(const std::filesystem::path& dataFolder, const TCalibBackup& b);
// Throws EInOutError naming the file and the reason; its Error tells a file
// that is missing, not permitted or no file from one that is no backup
// (Damaged).
TCalibBackup ReadBackup(const std::filesystem::path& file);

struct TBackupEntry {
  std::filesystem::path File;
  TCalibBackup Backup;  // valid when Error is empty
  std::string Error;    // why the file cannot be read
};
// The files of the backups folder with the backup extension, newest first
// (by the time they hold, then by name); unreadable ones last, with the reason.
std::vector<TBackupEntry> ListBackups(const std::filesystem::path& dataFolder);

// "2026-12-12 14:30:15".
std::string BackupTimeText(const TDateTime& t);
// "names" or "coeffs", as in file names.
const char* KindWord(TCalibKind kind);

}  // namespace tarn2
