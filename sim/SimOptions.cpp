/*
 * Turns the simulator's command-line words into TSimOptions and then applies them to a TMeterSim.
 * ParseSimOptions starts from defaults and lets each option overwrite its field, so the last of a
 * repeated option wins. It checks the options that exclude each other only after all words are
 * read, so their order does not matter. SetUpMeter then sets chunk size, hostility, corrupt writes
 * and identity, and fills the archive from the generator or from an archive file, renumbering the
 * file's Idx values when needed.
 */
#include "sim/SimOptions.h"

#include <charconv>

#include "sim/SimArchive.h"

namespace tarn2 {

namespace {

// Decimal, or hexadecimal after 0x; nothing else, no sign.
bool ParseNumber(const std::string& text, uint64_t max, uint64_t& value) {
  // Only text with something after 0x is read as hex: "0x0805" gives 2053, while "0x" alone is
  // read as decimal and fails at the x.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  // Signs are refused outright, including directly after 0x.
  if (first == last || *first == '+' || *first == '-') return false;
  const auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
  // Out-of-range text, trailing characters and values over max all fail. max itself is accepted,
  // so --lose 100 passes.
  return ec == std::errc() && end == last && value <= max;
}

}  // namespace

std::string SimUsage() {
  return "Usage: tarn2-sim [options]\n"
         "Simulates a TARN-2 moisture meter on a pseudo-terminal. The first line of\n"
         "output is the port path (such as /dev/pts/5); the meter serves it until\n"
         "SIGTERM or SIGINT.\n"
         "\n"
         "  --results N       archive of N generated results, 0..65535 (default 100)\n"
         "  --seed S          seed of the generated archive and of the faults (default 1)\n"
         "  --serial N        serial number, decimal or 0x hex (default 0x0805, A005)\n"
         "  --chunk K         records per archive chunk, 1..1638 (default 50)\n"
         "  --first-idx N     Idx of the first record (default: half the records lie\n"
         "                    before the 65535 -> 0 wrap)\n"
         "  --archive FILE    serve the results of a .tarn2 archive file, in file order,\n"
         "                    with the file's meter identity (--serial overrides its\n"
         "                    serial number)\n"
         "  --full-range      generated results over all the values a record holds\n"
         "                    (moisture of -5 % to 120 %, 16-bit extremes, odd names)\n"
         "                    instead of plausible readings of wood, concrete and\n"
         "                    screed, brick, sand and bulk materials\n"
         "  --save FILE       write the meter's identity and archive to an archive file\n"
         "                    (comments empty) and exit without serving\n"
         "  --save-goals FILE  write a goals file (material,min,max) for the materials\n"
         "                    of the plausible results and exit without serving\n"
         "  --cut             write replies in random pieces with pauses of 0-5 ms\n"
         "  --noise           put random line noise before replies\n"
         "  --false-starts    now and then a start byte whose length ends inside the\n"
         "                    reply, so that the reply is lost to the receiver\n"
         "  --garbage         now and then a frame of another used type, random bytes\n"
         "  --lose PCT        lose PCT percent of the replies whole (0..100)\n"
         "  --duplicate PCT   send PCT percent of the replies twice (0..100)\n"
         "  --hostile KIND    break the protocol: endless (announce 65535 records and\n"
         "                    never end), beyond (announce half the archive, send records\n"
         "                    past it, and chunks unasked), random (largest frames of random bytes), header\n"
         "                    (the first bytes of each reply only); after a valid archive\n"
         "                    start, noise (random bytes without end) or random-frames\n"
         "                    (65,536-byte frames of random types without end)\n"
         "  --silent          read requests, never answer\n"
         "  --unplug-after N  after N replies close the port and exit\n"
         "  --corrupt-writes N  the Nth write that stores anything (a names table, or a\n"
         "                    coefficient group with materials; from 1) stores one name\n"
         "                    or coefficient wrong and is acknowledged all the same\n"
         "  --log             one line per request on standard error\n"
         "  --help            show this text\n"
         "  --version         show the version, commit and build date\n"
         "\n"
         "Exit status: 0 after a signal or an unplug, 1 on a failure, 2 on a usage error.\n";
}

bool ParseSimOptions(const std::vector<std::string>& args, TSimOptions& out, std::string& error) {
  out = TSimOptions{};
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Only words starting with -- are split at their first '='. "--chunk=20" gives the name
    // --chunk and the value 20, while "-h=1" stays whole and is reported as unknown.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    // A flag refuses any inline value, even --cut=1.
    auto flag = [&](bool& field) {
      if (inlineValue) {
        error = name + " takes no value";
        return false;
      }
      field = true;
      return true;
    };
    // A separate value takes the next word whatever it looks like and moves i past it, so
    // "--archive --save" reads --save as the file name.
    auto value = [&](std::string& text) {
      if (inlineValue) {
        text = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return false;
      }
      text = args[++i];
      return true;
    };
    auto fileName = [&](std::string& field) {
      if (!value(field)) return false;
      // An empty value, as in --save=, is an error. When value itself fails, it has already set
      // the message.
      if (field.empty()) error = name + " needs a file name";
      return !field.empty();
    };
    auto number = [&](uint64_t max, uint64_t& v) {
      std::string text;
      if (!value(text)) return false;
      if (!ParseNumber(text, max, v)) {
        error = name + ": \"" + text + "\" is not a number from 0 to " + std::to_string(max);
        return false;
      }
      return true;
    };
    // Shared scratch for the numeric options. Each branch copies it into its field before the next
    // word is read.
    uint64_t v = 0;
    if (name == "--help" || name == "-h") {
      if (!flag(out.Help)) return false;
    } else if (name == "--version") {
      if (!flag(out.Version)) return false;
    } else if (name == "--results") {
      if (!number(kMaxSimArchive, v)) return false;
      out.Results = uint32_t(v);
      out.ResultsGiven = true;
    } else if (name == "--seed") {
      if (!number(UINT64_MAX, v)) return false;
      out.Seed = v;
    } else if (name == "--serial") {
      if (!number(0xFFFF, v)) return false;
      out.Serial = uint16_t(v);
      out.SerialGiven = true;
    } else if (name == "--chunk") {
      if (!number(TMeterSim::kMaxRecordsPerChunk, v)) return false;
      // number lets 0 through, so a chunk of 0 is refused here. Anything above kMaxRecordsPerChunk
      // has already failed in number.
      if (v == 0) {
        error = "--chunk: a chunk holds at least 1 record";
        return false;
      }
      out.Chunk = int(v);
    } else if (name == "--first-idx") {
      if (!number(0xFFFF, v)) return false;
      out.FirstIdx = uint16_t(v);
    } else if (name == "--archive") {
      if (!fileName(out.Archive)) return false;
    } else if (name == "--save") {
      if (!fileName(out.Save)) return false;
    } else if (name == "--save-goals") {
      if (!fileName(out.SaveGoals)) return false;
    } else if (name == "--full-range") {
      // This bool only lets flag refuse an inline value. The option itself sets the kind of
      // values.
      bool full = false;
      if (!flag(full)) return false;
      out.Values = TSimValues::FullRange;
    } else if (name == "--cut") {
      if (!flag(out.Cut)) return false;
    } else if (name == "--noise") {
      if (!flag(out.Line.Noise)) return false;
    } else if (name == "--false-starts") {
      if (!flag(out.Line.FalseStarts)) return false;
    } else if (name == "--garbage") {
      if (!flag(out.Line.Garbage)) return false;
    } else if (name == "--lose") {
      if (!number(100, v)) return false;
      out.Line.LosePercent = unsigned(v);
    } else if (name == "--duplicate") {
      if (!number(100, v)) return false;
      out.Line.DuplicatePercent = unsigned(v);
    } else if (name == "--hostile") {
      std::string kind;
      if (!value(kind)) return false;
      // Names match exactly, case included, and no name maps to THostileMeter::None.
      static const std::pair<const char*, THostileMeter> kKinds[] = {
          {"endless", THostileMeter::Endless}, {"beyond", THostileMeter::Beyond},
          {"random", THostileMeter::Random},   {"header", THostileMeter::Header},
          {"noise", THostileMeter::Noise},     {"random-frames", THostileMeter::RandomFrames}};
      const auto it =
          std::find_if(std::begin(kKinds), std::end(kKinds), [&](const auto& k) { return kind == k.first; });
      if (it == std::end(kKinds)) {
        error = "--hostile: endless, beyond, random, header, noise or random-frames, not \"" + kind + "\"";
        return false;
      }
      out.Hostile = it->second;
    } else if (name == "--silent") {
      if (!flag(out.Silent)) return false;
    } else if (name == "--log") {
      if (!flag(out.Log)) return false;
    } else if (name == "--unplug-after") {
      if (!number(UINT32_MAX, v)) return false;
      out.UnplugAfter = uint32_t(v);
    } else if (name == "--corrupt-writes") {
      if (!number(UINT32_MAX, v)) return false;
      if (v == 0) {
        error = "--corrupt-writes: writes are counted from 1";
        return false;
      }
      out.CorruptWrites = uint32_t(v);
    } else {
      // The whole word, including any =value, goes into the message.
      error = "unknown option \"" + args[i] + "\"";
      return false;
    }
  }
  // Checked after the loop, so either order of the options fails the same way. When both --results
  // and --full-range are given, --results is the one named.
  if (!out.Archive.empty() && (out.ResultsGiven || out.Values == TSimValues::FullRange)) {
    error = std::string(out.ResultsGiven ? "--results" : "--full-range") + " and --archive exclude each other";
    return false;
  }
  return true;
}

bool SetUpMeter(const TSimOptions& opt, TMeterSim& meter, std::string& error, std::vector<std::string>& warnings) {
  // SetRecordsPerChunk clamps again, so a Chunk set directly in opt outside 1..kMaxRecordsPerChunk
  // still gives a usable chunk size.
  meter.SetRecordsPerChunk(opt.Chunk);
  // The hostile meter's random bytes follow the same seed as the generated archive.
  meter.SetHostile(opt.Hostile, opt.Seed);
  meter.CorruptWrite = opt.CorruptWrites;
  // The simulated identity is set first, and a file's identity replaces it below.
  meter.Info = SimDeviceInfo(opt.Serial);
  std::vector<TBaseResult> records;
  if (opt.Archive.empty()) {
    // With a first Idx the generator numbers from it; without one, the generator derives it from
    // the count.
    records = opt.FirstIdx ? GenerateArchive(opt.Results, opt.Seed, *opt.FirstIdx, opt.Values)
                           : GenerateArchive(opt.Results, opt.Seed, opt.Values);
  } else {
    TArchiveFileContents file;
    if (!ReadArchiveFile(opt.Archive, file, error)) {
      // The reader's reason gets the file name in front.
      error = opt.Archive + ": " + error;
      return false;
    }
    meter.Info = file.Info;
    // --serial replaces only the serial number; the rest of the file's identity stays.
    if (opt.SerialGiven) meter.Info.SerialNumber = opt.Serial;
    records = std::move(file.Results);
    // Truncation comes before numbering, because SetArchive refuses more than 65535 records and
    // numbering 65536 of them would repeat an Idx.
    if (records.size() > kMaxSimArchive) {
      warnings.push_back("the file holds " + std::to_string(records.size()) + " results; the meter serves the first " +
                         std::to_string(kMaxSimArchive));
      records.resize(kMaxSimArchive);
    }
    // A file's own Idx values are kept only when they are unique and no first Idx was asked for.
    // Idx 5, 5 in a file become 0, 1, and --first-idx renumbers even a file with unique Idx
    // values.
    if (opt.FirstIdx || !HasUniqueIdx(records)) {
      const uint16_t first = opt.FirstIdx.value_or(0);
      if (!opt.FirstIdx) warnings.push_back("Idx values repeat in the file; the results are numbered from 0");
      NumberArchive(records, first);
    }
  }
  if (!meter.SetArchive(std::move(records))) {
    error = "the archive cannot be served";  // unreachable: sizes and Idx were settled above
    return false;
  }
  return true;
}

}  // namespace tarn2
