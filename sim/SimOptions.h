#pragma once
// Command line of the simulator program, and the meter it describes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/LineFaults.h"
#include "sim/MeterSim.h"
#include "sim/SimArchive.h"

namespace tarn2 {

struct TSimOptions {
  uint32_t Results = 100;
  bool ResultsGiven = false;
  uint64_t Seed = 1;
  uint16_t Serial = 0x0805;
  bool SerialGiven = false;
  int Chunk = TMeterSim::kDefaultRecordsPerChunk;
  std::optional<uint16_t> FirstIdx;
  std::string Archive;    // serve this archive file's results
  std::string Save;       // write the meter's archive to this file and quit
  std::string SaveGoals;  // write the goals of the plausible materials and quit
  TSimValues Values = TSimValues::Plausible;
  bool Cut = false;
  TLineFaultSet Line;  // --noise and the harsh faults
  THostileMeter Hostile = THostileMeter::None;
  bool Silent = false;
  std::optional<uint32_t> UnplugAfter;
  uint32_t CorruptWrites = 0;  // the write that stores a value wrong, from 1; 0 none
  bool Log = false;
  bool Help = false;
  bool Version = false;
};

// Parses the arguments after the program name ("--opt value" or
// "--opt=value"). False with a reason on a usage error.
bool ParseSimOptions(const std::vector<std::string>& args, TSimOptions& out, std::string& error);
std::string SimUsage();

// Fills the meter from the options: a generated archive, or the results and
// identity of an archive file. False with a reason when the file cannot be
// read; notes what had to be adapted (too many results, Idx values that
// repeat) in warnings.
bool SetUpMeter(const TSimOptions& opt, TMeterSim& meter, std::string& error, std::vector<std::string>& warnings);

}  // namespace tarn2
