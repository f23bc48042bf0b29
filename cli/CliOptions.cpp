/*
 * Turns the tool's argument list into a TCliOptions and builds the help texts, reporting every
 * misuse as a TUsageError that carries the message for stderr. ParseOptions works in two passes:
 * one loop over the words records each flag and value, then per-command checks reject missing,
 * misplaced or conflicting options. Date texts are converted only at the end, once --lang is
 * known. The Helps table serves twice: it is the source of help texts and the set of known
 * commands.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "base/Utf.h"
#include "cli/LibraryOptions.h"
#include "cli/LibraryToolTexts.h"
#include "i18n/Messages.h"

namespace tarn2::cli {
namespace {

// Built once, on the first call, as a function-local static; std::map keeps the keys sorted, so
// the general help lists commands alphabetically. The first line of each text is its usage line
// and must begin with "tarn2ctl ", because HelpText strips those nine characters.
const std::map<std::string, std::string>& Helps() {
  static const std::map<std::string, std::string> helps = {
      {"ports",
       "tarn2ctl ports [--meter-port PATH]...\n"
       "  Lists the meters attached: one line per meter, port name, a tab and the meter's title.\n"
       "  --meter-port PATH  treat PATH as a meter port too (repeatable)\n"},
      {"info",
       "tarn2ctl info --port P [--json]\n"
       "  Prints the title and the identity fields of the meter on port P, the software and\n"
       "  hardware versions as text.\n"
       "  --json  one JSON object instead: title, port, structVersion, devType, devVersion,\n"
       "          serialNumber, fabricationYear, fabricationWeek, firmwareCrc (numbers),\n"
       "          softVersion, hardVersion (texts)\n"},
      {"download",
       "tarn2ctl download --port P -o FILE [--merge] [--force] [--keep-partial] [--quiet]\n"
       "                  [--library PATH | --no-library] [--operator NAME]\n"
       "tarn2ctl download --all [--meter-port PATH]... [--library PATH] [--operator NAME] [--quiet]\n"
       "  Downloads the whole archive of the meter on port P, removes duplicates and saves it to FILE.\n"
       "  A whole download also goes into the results library (see tarn2ctl library), and the\n"
       "  statistics line ends with how many were new to it.\n"
       "  On a terminal a progress line on stderr counts the results received.\n"
       "  -o -     write the archive to stdout (the statistics line goes to stderr)\n"
       "  --merge  add the download to the results already in FILE\n"
       "  --force  replace an existing FILE\n"
       "  --keep-partial  when the download fails midway, save what arrived beside FILE as\n"
       "                  NAME.partial.tarn2 (FILE itself is never written by a failed download)\n"
       "  --quiet  no progress line\n"
       "  --library PATH  the results library to add to (default: $TARN2_LIBRARY, else\n"
       "                  library.sqlite in the data folder)\n"
       "  --no-library    leave the results library alone\n"
       "  --operator NAME who measured, kept with the download in the library (default:\n"
       "                  $TARN2_OPERATOR)\n"
       "  --all   download every plugged meter (those tarn2ctl ports lists) one after another into\n"
       "          the results library, no file: a line per meter with its title, the counts and\n"
       "          how many were new to the library; a meter that fails is told and the others\n"
       "          still go in (exit 1 when any failed or none was found)\n"
       "  --meter-port PATH  with --all: treat PATH as a meter port too (repeatable)\n"},
      {"show",
       "tarn2ctl show FILE [--kind 0|1] [--decimal-comma]\n"
       "  Prints the result table of FILE (- for stdin) as the program shows it, cells separated\n"
       "  by tabs, values with a decimal point.\n"
       "  --kind 0  moisture results (default); --kind 1  graduation results\n"
       "  --decimal-comma  a decimal comma instead of the point\n"},
      {"merge",
       "tarn2ctl merge FILE... -o OUT [--force]\n"
       "  Loads the files (- for stdin) into one archive, removes duplicates and saves it to OUT,\n"
       "  newest first.\n"
       "  -o -     write the archive to stdout (the statistics line goes to stderr)\n"
       "  --force  replace an existing OUT (never one of the FILEs)\n"},
      {"export",
       "tarn2ctl export FILE --format csv|tsv|xlsx -o OUT [--kind 0|1] [--material NAME] [--from DATE] [--to DATE] "
       "[--separator CHAR] [--decimal-comma] [--bom] [--goals GOALS] [--force]\n"
       "  Writes the results of FILE (- for stdin) with date and time (ISO 8601), number, kind,\n"
       "  material, value, sensor, count and comment (its lines as typed, joined by a line break).\n"
       "  CSV follows RFC 4180 (UTF-8, CR LF, header line); TSV uses tabs and LF, with \\t, \\n,\n"
       "  \\r and \\\\ standing for tab, line feed, carriage return and backslash. A material or\n"
       "  comment that starts with =, +, -, @, a tab or a CR and is no plain number gets a\n"
       "  leading apostrophe, so that a spreadsheet shows it as text and never runs it as a\n"
       "  formula. XLSX is a workbook with a sheet for each kind, numbers and dates as such,\n"
       "  headers in the language of --lang.\n"
       "  -o -            write to stdout\n"
       "  --kind 0|1      only moisture (0) or graduation (1) results (default: both)\n"
       "  --material NAME only moisture results of this material, named as the table shows it\n"
       "                  (graduation results are kept)\n"
       "  --from DATE     only results of this day or later; DATE is YYYY-MM-DD (2024-05-17)\n"
       "  --to DATE       only results of this day or earlier\n"
       "  --separator CHAR  CSV: the field separator, one of , ; | or tab (default ,)\n"
       "  --decimal-comma   CSV and TSV: a decimal comma instead of the point\n"
       "  --bom           CSV: begin with the UTF-8 byte order mark, for spreadsheet programs\n"
       "                  (--separator ';' --decimal-comma --bom is what a spreadsheet under a\n"
       "                  Russian locale reads, as the window writes it there)\n"
       "  --goals GOALS   judge moisture results by the drying goals of GOALS (a CSV file with the\n"
       "                  header material,min,max): a last column goal holds within, below or\n"
       "                  above (in XLSX in the language of --lang), empty for a material\n"
       "                  without a goal and for graduation results\n"
       "  --force  replace an existing OUT (never FILE itself)\n"},
      {"report",
       "tarn2ctl report FILE --format pdf|html|txt|bmp|jpeg|gif -o OUT [--rows FIRST-LAST] [--object TEXT] "
       "[--customer TEXT] [--operator TEXT] [--notes TEXT]... [--comments] [--goals GOALS] [--force]\n"
       "  Writes the printed report of FILE's moisture results (- for stdin) as the window prints\n"
       "  them (duplicates removed, newest first): A4 pages with the title, the date, the column\n"
       "  titles and \"page / pages\" on each, numbers as the locale writes them. Images are one\n"
       "  file per page: OUT.bmp gives OUT.1.bmp, OUT.2.bmp, ...\n"
       "  Graduation results have no report: tarn2ctl show FILE --kind 1 lists them.\n"
       "  -o -      pdf, html and txt: write to stdout\n"
       "  --rows FIRST-LAST  data rows of the table, counted from 1 (default: all)\n"
       "  --object TEXT     the object or site, printed under the title of page 1\n"
       "  --customer TEXT   the customer, under it\n"
       "  --operator TEXT   who measured, under it\n"
       "  --notes TEXT      a line of notes under them (repeatable, one line each)\n"
       "  --comments        a comments column after the others\n"
       "  --goals GOALS     end the report with a summary per material against the drying goals\n"
       "                    of GOALS (as for stats): results, within, below, above and the range\n"
       "  --force  replace existing output files (never FILE itself)\n"},
      {"stats",
       "tarn2ctl stats FILE [--kind 0|1] [--material NAME] [--from DATE] [--to DATE] [--decimal-comma] [--goals GOALS] "
       "[--json]\n"
       "  Prints statistics of FILE's results (- for stdin) as tab-separated lines under the header\n"
       "  material, count, mean, min, max, stddev, newest: one line per material (graduation\n"
       "  results: one line, material \"-\"), values as the table shows them, three decimals with\n"
       "  a point, the sample standard deviation (empty for a single result), the newest date\n"
       "  and time as the table shows them.\n"
       "  --kind 0  moisture results (default); --kind 1  graduation results\n"
       "  --material NAME  only moisture results of this material, named as the table shows it\n"
       "  --from DATE      only results of this day or later; DATE is YYYY-MM-DD (2024-05-17)\n"
       "  --to DATE        only results of this day or earlier\n"
       "  --decimal-comma  a decimal comma instead of the point\n"
       "  --goals GOALS    judge moisture results by the drying goals of GOALS (a CSV file with\n"
       "                   the header material,min,max): three more columns within, below and\n"
       "                   above count the results of each material in, under and over its\n"
       "                   goal, empty for a material without a goal\n"
       "  --json  one JSON object instead: kind and rows, each with material, count, mean, min,\n"
       "          max, stddev (numbers; stddev null for a single result) and newest (ISO 8601,\n"
       "          the meter's local time); with --goals also within, below and above (numbers,\n"
       "          null for a material without a goal)\n"},
      {"clock",
       "tarn2ctl clock --port P\n"
       "  Sets the clock of the meter on port P to this computer's local time.\n"},
      {"names",
       "tarn2ctl names --port P [--write FILE | --restore BACKUP [--force]]\n"
       "  Prints the 20 user material names of the meter on port P, one per line.\n"
       "  --write FILE       writes the 20 names of FILE (one per line, UTF-8); names longer than\n"
       "                     24 bytes are cut, with a warning\n"
       "  --restore BACKUP   writes back the names of a backup (--force: one of another meter)\n"
       "  Every write first saves the meter's names in the backups folder, then reads them back\n"
       "  and fails (exit 1) with the differences when the meter holds anything else.\n"
       "  --data-folder DIR  the folder whose backups folder is used (default: the program's)\n"},
      {"coeffs",
       "tarn2ctl coeffs --port P [--group G] [--sensor S | --csv | --write FILE | --restore BACKUP [--force]]\n"
       "  Prints one coefficient table of the meter on port P as the editor shows it.\n"
       "  --group G   0 wood (default), 1 concrete, 2 bricks, 3 bulk, 4 new materials\n"
       "  --sensor S  0 sonde (default), 1 planar, 2 volumetric, 3 built-in\n"
       "  --csv       prints every group, sensor and material instead, as CSV with the header\n"
       "              group,sensor,material,name,c0,c1,c2,c3 (indices from 0, exact values, '.')\n"
       "  --write FILE      writes the coefficients of such a CSV file; rows may be left out, and\n"
       "                    rows of a read-only group and sensor must keep the meter's values\n"
       "  --restore BACKUP  writes back the coefficients of a backup (--force: one of another meter)\n"
       "  Every write first saves the meter's coefficients in the backups folder, then reads them\n"
       "  back and fails (exit 1) with the differences when the meter holds anything else.\n"
       "  --data-folder DIR  the folder whose backups folder is used (default: the program's)\n"},
      {"library", LibraryHelp()},
      {"backups",
       "tarn2ctl backups [--data-folder DIR] [--json]\n"
       "  Lists the backups of names and coefficients, newest first: time, kind, meter and file.\n"
       "  --data-folder DIR  the folder whose backups folder is listed (default: the program's)\n"
       "  --json  one JSON array instead, of objects with time (ISO 8601, local time), kind\n"
       "          (\"names\" or \"coeffs\"), meter, serialNumber and file; a backup that cannot\n"
       "          be read has error and file only\n"},
  };
  // A reference to the static table, valid for the whole run; callers look up commands here rather
  // than keeping a separate list.
  return helps;
}

// Accepts v only when std::stoi reads it whole and the result lies in [lo, hi]. Leading whitespace
// and a sign pass through stoi, but trailing text fails the used == v.size() test, so "3x" is
// refused.
int ParseInt(const std::string& opt, const std::string& v, int lo, int hi) {
  try {
    size_t used = 0;
    // stoi throws std::invalid_argument for non-numbers and std::out_of_range for overflow; both
    // are caught below, so every failure ends in the same message.
    const int n = std::stoi(v, &used);
    if (used == v.size() && n >= lo && n <= hi) return n;
  } catch (const std::exception&) {
  }
  // Example: ParseInt("--kind", "2", 0, 1) reads 2, fails n <= hi and throws "--kind expects a
  // number from 0 to 1: 2".
  throw TUsageError{opt + " expects a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ": " + v};
}

// YYYY-MM-DD, a day of the calendar; false otherwise.
bool ParseDate(const std::string& v, int& year, int& month, int& day) {
  // Fixed shape: exactly ten characters, with dashes at offsets 4 and 7.
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return false;
  // Every other position must be a digit, so the stoi calls below cannot throw.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (v[i] < '0' || v[i] > '9') return false;
  year = std::stoi(v.substr(0, 4));
  month = std::stoi(v.substr(5, 2));
  day = std::stoi(v.substr(8, 2));
  // Gregorian leap rule: 2024 and 2000 are leap years, 1900 and 2023 are not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month range is checked first, and && short-circuits, so days[month - 1] is never read with
  // month 0 or 13. Example: "2023-02-29" gives days[1] = 28 and returns false.
  return month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1];
}

// The first or the last second of the day; a usage error in the user's language.
uint32_t DateOption(const std::string& v, bool end, TLang lang) {
  int y = 0, m = 0, d = 0;
  // The localised message is followed by the rejected text, so the user sees exactly what was
  // refused.
  if (!ParseDate(v, y, m, d)) throw TUsageError{ToUtf8(msg::BadDate[lang]) + v};
  return end ? DayEnd(y, m, d) : DayStart(y, m, d);
}

// One of the separators that spreadsheets offer on import.
char SeparatorOption(const std::string& v) {
  // Besides the word "tab", accepts the two characters backslash and t, as a shell passes '\t'
  // unexpanded, and a real tab character.
  if (v == "tab" || v == "\\t" || v == "\t") return '\t';
  // The separator is the option's single character.
  if (v == "," || v == ";" || v == "|") return v[0];
  throw TUsageError{"--separator expects , ; | or tab: " + v};
}

// download --all keeps what it reads in the library only: options of a
// single meter or of a file are refused, in the user's language.
void CheckDownloadAll(const TCliOptions& o) {
  // Throws the message of why in the user's language when bad holds.
  const auto refuse = [&](bool bad, const TTextPair& why) {
    if (bad) throw TUsageError{ToUtf8(why[o.lang])};
  };
  // This check comes first and is in English only, because the other refusals concern download
  // options.
  if (o.command != "download") throw TUsageError{"--all is for download"};
  // A file output, a single port, --no-library, --merge and --keep-partial each contradict "every
  // meter into the library"; --library and --operator stay allowed.
  refuse(!o.output.empty(), msg::AllWithOutput);
  refuse(!o.port.empty(), msg::AllWithPort);
  refuse(o.noLibrary, msg::AllWithoutLibrary);
  refuse(o.merge || o.keepPartial, msg::AllWithFileOptions);
}

}  // namespace

// Known commands get their own text plus the common-options line. An empty or unknown command
// falls through to the general help.
std::string HelpText(const std::string& command) {
  const auto it = Helps().find(command);
  if (it != Helps().end())
    return it->second + "\nCommon options: --lang ru|en, --verbose, --quiet, --help, --version\n";
  std::string all =
      "tarn2ctl: the TARN-2 meter and archive file tool.\n\n"
      "Usage: tarn2ctl COMMAND [OPTIONS]\n\n"
      "Commands:\n";
  // Each command contributes its usage line without the "tarn2ctl " prefix, e.g. "tarn2ctl clock
  // --port P" becomes "clock --port P". A first line shorter than nine characters would make
  // substr throw std::out_of_range.
  for (const auto& [name, text] : Helps()) all += "  " + text.substr(0, text.find('\n')).substr(9) + "\n";
  all +=
      "\nOptions for every command:\n"
      "  --lang ru|en  language of the texts (default: English unless the locale is Russian)\n"
      "  --port NAME   a port name or a device path (pseudo-terminals too)\n"
      "  --verbose     after talking to a meter, tell on stderr what the line dropped\n"
      "                (bytes skipped, frames abandoned, replies refused): a flaky cable shows\n"
      "  --quiet, -q   no progress line while downloading\n"
      "  --help, -h    help of the command\n"
      "  --version     the version, commit and build date\n"
      "\nFILE - reads an archive from stdin, -o - writes to stdout. Output that scripts read\n"
      "(show, stats, export, the JSON of --json) is the same under every locale: --lang\n"
      "changes texts only, numbers keep a decimal point unless --decimal-comma is given.\n"
      "The JSON documents of --json are stable: fields are only ever added.\n"
      "\nExit status: 0 success, 1 failure, 2 usage error.\n";
  return all;
}

// Options may appear anywhere among the words. The first word not starting with '-' becomes the
// command and later such words become files. After the loop nothing is read from args again.
TCliOptions ParseOptions(const std::vector<std::string>& args, TLang defaultLang) {
  TCliOptions o;
  // --lang overrides this wherever it appears, even after --from. Date errors use the final
  // language, because dates are converted after the loop.
  o.lang = defaultLang;
  // Kept as text until the end, because library copy reuses --from and --to as library paths
  // rather than dates.
  std::string fromText, toText;
  // Flags set only to validate combinations later; these options have no field telling whether
  // they were given.
  bool separatorGiven = false;
  bool detailsGiven = false;
  // Returns the next word and advances i past it, so the loop does not also treat it as a command
  // or file. The value may itself start with '-', as in "-o -". Throws when the option is the last
  // word.
  auto value = [&](size_t& i) -> const std::string& {
    if (i + 1 >= args.size()) throw TUsageError{args[i] + " needs a value"};
    return args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--quiet" || a == "-q") {
      o.quiet = true;
    } else if (a == "--decimal-comma") {
      o.decimalComma = true;
    } else if (a == "--separator") {
      o.separator = SeparatorOption(value(i));
      separatorGiven = true;
    } else if (a == "--lang") {
      const std::string& v = value(i);
      if (v != "ru" && v != "en") throw TUsageError{"--lang expects ru or en: " + v};
      o.lang = v == "ru" ? ruRU : enUS;
    } else if (a == "--port") {
      o.port = value(i);
    } else if (a == "--meter-port") {
      o.meterPorts.push_back(value(i));
    } else if (a == "-o" || a == "--output") {
      o.output = value(i);
    } else if (a == "--format") {
      o.format = value(i);
    } else if (a == "--rows") {
      const std::string& v = value(i);
      const size_t dash = v.find('-');
      if (dash == std::string::npos) throw TUsageError{"--rows expects FIRST-LAST: " + v};
      // Both ends must lie in 1..65535*64 (4194240). "--rows 5" has no dash and fails above.
      // "--rows 1-2-3" splits at the first dash and fails here because "2-3" is not read whole.
      o.rowsFirst = ParseInt(a, v.substr(0, dash), 1, 65535 * 64);
      o.rowsLast = ParseInt(a, v.substr(dash + 1), 1, 65535 * 64);
      // FIRST equal to LAST is allowed, e.g. "--rows 3-3" selects one row.
      if (o.rowsLast < o.rowsFirst) throw TUsageError{"--rows: LAST before FIRST: " + v};
    } else if (a == "--kind") {
      o.kind = ParseInt(a, value(i), 0, 1);
      // Distinguishes "--kind 0" from no --kind, since kind defaults to 0 too.
      o.kindGiven = true;
    } else if (a == "--material") {
      o.filter.Material = FromUtf8(value(i));
    } else if (a == "--from") {
      fromText = value(i);
    } else if (a == "--to") {
      toText = value(i);
    } else if (a == "--bom") {
      o.bom = true;
    } else if (a == "--group") {
      o.group = ParseInt(a, value(i), 0, 4);
    } else if (a == "--sensor") {
      o.sensor = ParseInt(a, value(i), 0, 3);
    } else if (a == "--write") {
      o.writeFile = value(i);
    } else if (a == "--restore") {
      o.restoreFile = value(i);
    } else if (a == "--goals") {
      o.goalsFile = value(i);
    } else if (a == "--object") {
      // Only --object and --comments set detailsGiven. --customer, --operator and --notes have
      // their own flags, because library commands accept them too.
      o.details.Object = FromUtf8(value(i));
      detailsGiven = true;
    } else if (a == "--customer") {
      o.details.Customer = FromUtf8(value(i));
      o.customerGiven = true;
    } else if (a == "--operator") {
      o.details.Operator = FromUtf8(value(i));
      o.operatorGiven = true;
    } else if (a == "--notes") {
      // Repeated --notes accumulate, one line each, joined by a line feed.
      if (!o.details.Notes.empty()) o.details.Notes += u'\n';
      o.details.Notes += FromUtf8(value(i));
      o.notesGiven = true;
    } else if (a == "--comments") {
      o.details.Comments = true;
      detailsGiven = true;
    } else if (a == "--data-folder") {
      o.dataFolder = value(i);
    } else if (a == "--csv") {
      o.csv = true;
    } else if (a == "--merge") {
      o.merge = true;
    } else if (a == "--force") {
      o.force = true;
    } else if (a == "--keep-partial") {
      o.keepPartial = true;
    } else if (a == "--all") {
      o.all = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--library") {
      o.library = value(i);
    } else if (a == "--no-library") {
      o.noLibrary = true;
    } else if (a == "--site") {
      o.site = value(i);
    } else if (a == "--point") {
      o.point = value(i);
    } else if (a == "--meter") {
      o.meter = value(i);
    } else if (a == "--text") {
      o.text = value(i);
    } else if (a == "--address") {
      o.address = value(i);
    } else if (a == "--goal") {
      o.goal = value(i);
    } else if (a == "--no-goal") {
      o.noGoal = true;
    } else if (a.size() > 1 && a[0] == '-') {
      throw TUsageError{"unknown option: " + a};
    } else if (o.command.empty()) {
      // Later plain words, including library subcommands such as "copy", "import" and "site", go
      // to files.
      o.command = a;
    } else {
      o.files.push_back(a);
    }
  }
  // --help and --version skip every check, so they work without a command or with otherwise
  // invalid options.
  if (o.help || o.version) return o;
  if (o.command.empty()) throw TUsageError{"no command given"};
  // The help table doubles as the list of valid commands.
  if (!Helps().count(o.command)) throw TUsageError{"unknown command: " + o.command};

  const auto needs = [&](bool ok, const std::string& what) {
    if (!ok) throw TUsageError{o.command + " needs " + what};
  };
  // Runs before the --port requirement below, which is then waived for --all.
  if (o.all) CheckDownloadAll(o);
  const std::set<std::string> deviceCommands = {"info", "download", "clock", "names", "coeffs"};
  // Commands that talk to a meter need --port unless --all picks the meters.
  if (deviceCommands.count(o.command) && !o.all) needs(!o.port.empty(), "--port");
  if (o.command == "download" && !o.all) needs(!o.output.empty(), "-o FILE");
  if (o.keepPartial && o.command != "download") throw TUsageError{"--keep-partial is for download"};
  if (o.command == "show" || o.command == "export" || o.command == "report" || o.command == "stats")
    needs(o.files.size() == 1, "exactly one FILE");
  // For library copy, --from and --to name libraries. std::exchange moves them out and leaves the
  // texts empty, so neither the date conversion nor the filtering check below sees them.
  if (o.command == "library" && !o.files.empty() && o.files.front() == "copy") {
    o.copyFrom = std::exchange(fromText, {});
    o.copyTo = std::exchange(toText, {});
  }
  // Called after the copy paths are moved out and before the generic checks below.
  CheckLibraryOptions(o);
  if (o.command == "library") {
    // Its formats are its own.
  } else if (o.command == "report") {
    needs(!o.output.empty() && !o.format.empty(), "--format pdf|html|txt|bmp|jpeg|gif and -o OUT");
    const std::set<std::string> formats = {"pdf", "html", "txt", "bmp", "jpeg", "gif"};
    if (!formats.count(o.format)) throw TUsageError{"--format expects pdf, html, txt, bmp, jpeg or gif: " + o.format};
  } else if (o.command == "export" && !o.format.empty() && o.format != "csv" && o.format != "tsv" &&
             o.format != "xlsx") {
    throw TUsageError{"--format expects csv, tsv or xlsx: " + o.format};
  } else if (o.command != "export" && !o.format.empty() && o.format != "csv" && o.format != "tsv") {
    throw TUsageError{"--format expects csv or tsv: " + o.format};
  }
  // rowsFirst stays 0 unless --rows was given, since ParseInt rejects 0 there.
  if ((o.rowsFirst > 0) && o.command != "report") throw TUsageError{"--rows is for report"};
  if (o.command == "merge") needs(!o.files.empty() && !o.output.empty(), "FILE... and -o OUT");
  if (o.command == "export") needs(!o.output.empty() && !o.format.empty(), "--format csv|tsv|xlsx and -o OUT");
  const bool filtering = o.command == "stats" || o.command == "export" || o.command == "library";
  // filter.Material is tested for presence, so any --material, even an empty name, counts as
  // given.
  if (!filtering && (o.filter.Material || !fromText.empty() || !toText.empty()))
    throw TUsageError{"--material, --from and --to are for stats, export and library"};
  if (!o.goalsFile.empty() && o.command != "stats" && o.command != "export" && o.command != "report" &&
      o.command != "library")
    throw TUsageError{"--goals is for stats, export, report and library"};
  // library import accepts --operator; the subcommand is the first file word.
  const bool importing = o.command == "library" && !o.files.empty() && o.files.front() == "import";
  if (o.operatorGiven && o.command != "report" && o.command != "download" && !importing)
    throw TUsageError{"--operator is for report, download and library import"};
  const bool siteDetails = o.command == "library" && !o.files.empty() && o.files.front() == "site";
  if ((o.customerGiven || o.notesGiven) && o.command != "report" && !siteDetails)
    throw TUsageError{"--customer and --notes are for report and library site"};
  if (detailsGiven && o.command != "report") throw TUsageError{"--object and --comments are for report"};
  // With export but no --format this also fails; the missing --format would be reported anyway.
  if (o.bom && !(o.command == "export" && o.format == "csv")) throw TUsageError{"--bom is for export --format csv"};
  if (separatorGiven && !(o.command == "export" && o.format == "csv"))
    throw TUsageError{"--separator is for export --format csv"};
  if (o.decimalComma && !(o.command == "show" || o.command == "stats" ||
                          (o.command == "export" && (o.format == "csv" || o.format == "tsv"))))
    throw TUsageError{"--decimal-comma is for show, stats and export --format csv|tsv"};
  if (o.json && o.command != "info" && o.command != "stats" && o.command != "backups")
    throw TUsageError{"--json is for info, stats and backups"};
  // stdin can be consumed only once, so at most one FILE may be "-".
  if (std::count_if(o.files.begin(), o.files.end(), IsStdStream) > 1)
    throw TUsageError{"- (stdin) can be read only once"};
  if (IsStdStream(o.output)) {
    // Image formats write one file per page, which a single stdout stream cannot hold.
    if (o.command == "report" && o.format != "pdf" && o.format != "html" && o.format != "txt")
      throw TUsageError{"-o - is for pdf, html and txt: a report in " + o.format + " is a file per page"};
    if (o.command == "download" && o.merge) throw TUsageError{"--merge needs a FILE to merge into, not -o -"};
  }
  // From becomes the first second and To the last second of their days, so both ends are
  // inclusive.
  if (!fromText.empty()) o.filter.From = DateOption(fromText, false, o.lang);
  if (!toText.empty()) o.filter.To = DateOption(toText, true, o.lang);
  // Example: --from 2024-05-18 --to 2024-05-17 fails here. The same day for both passes, because
  // To is that day's last second.
  if (o.filter.From && o.filter.To && *o.filter.From > *o.filter.To)
    throw TUsageError{ToUtf8(msg::DatesReversed[o.lang]) + fromText + " > " + toText};
  const bool calib = o.command == "names" || o.command == "coeffs";
  // Order matters for the message: other commands get this error first, then the exclusivity
  // check, then --csv is narrowed to coeffs. "names --csv" passes here and fails three checks
  // later.
  if (!calib && (o.csv || !o.writeFile.empty() || !o.restoreFile.empty()))
    throw TUsageError{o.command + " takes no --csv, --write or --restore"};
  if (int(o.csv) + int(!o.writeFile.empty()) + int(!o.restoreFile.empty()) > 1)
    throw TUsageError{"--csv, --write and --restore exclude each other"};
  if (o.csv && o.command != "coeffs") throw TUsageError{"--csv is for coeffs"};
  // Only these commands take plain words. Elsewhere the first stray word is reported, e.g. "clock
  // extra" gives "unexpected argument: extra".
  if (o.command != "show" && o.command != "export" && o.command != "merge" && o.command != "report" &&
      o.command != "stats" && o.command != "library" && !o.files.empty())
    throw TUsageError{"unexpected argument: " + o.files.front()};
  return o;
}

}  // namespace tarn2::cli
