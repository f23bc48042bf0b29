#pragma once
// The command line of tarn2ctl.
#include <optional>
#include <string>
#include <vector>

#include "archive/ResultFilter.h"
#include "printout/ReportDetails.h"
#include "i18n/Lang.h"

namespace tarn2::cli {

struct TCliOptions {
  std::string command;  // ports, info, download, show, merge, export, report, stats, clock, names, coeffs, backups
  std::vector<std::string> files;  // words that are not options
  std::vector<std::string> meterPorts;
  std::string port;
  std::string output;
  std::string format;       // export: csv, tsv or xlsx; report: pdf, html, txt, bmp, jpeg or gif
  std::string writeFile;    // names/coeffs --write: the values to write
  std::string restoreFile;  // names/coeffs --restore: a backup to write back
  std::string dataFolder;   // where the backups folder is; empty: the program's
  std::string goalsFile;    // stats, export, report --goals: the drying goals to judge by
  // report: --object, --customer, --operator, --notes (each one a line) and --comments.
  TReportDetails details;
  bool csv = false;         // coeffs --csv
  TLang lang = enUS;
  int kind = 0;
  bool kindGiven = false;  // export: only results of this kind
  // stats and export: --material, --from and --to (whole days, inclusive).
  TResultFilter filter;
  bool bom = false;           // export --format csv: UTF-8 BOM first
  char separator = ',';       // export --format csv: the field separator
  bool decimalComma = false;  // show, stats, export: a comma before decimals instead of a point
  bool json = false;          // info, stats, backups: one JSON document
  bool quiet = false;         // download: no progress line
  int rowsFirst = 0;          // report --rows FIRST-LAST, data rows from 1; 0: not given
  int rowsLast = 0;
  int group = 0;
  int sensor = 0;
  bool merge = false;
  bool force = false;
  bool keepPartial = false;  // download: a failed download still saves what arrived, beside FILE
  bool all = false;          // download --all: every plugged meter into the library, no file
  bool verbose = false;
  bool help = false;
  bool version = false;
  // The results library: --library PATH (download and library), --no-library
  // (download), and library's --site, --point, --meter and --text.
  std::string library;
  bool noLibrary = false;
  std::string site, point, meter, text;
  // library copy: --from LIB --to LIB, libraries rather than dates there.
  std::string copyFrom, copyTo;
  // --operator: report's detail, and who measured for download and library
  // import (else $TARN2_OPERATOR).
  bool operatorGiven = false;
  // library site: --address, and report's --customer and --notes as the
  // site's (one left out keeps what the site has). library point: --goal
  // MIN..MAX or --no-goal.
  std::optional<std::string> address;
  bool customerGiven = false, notesGiven = false;
  std::optional<std::string> goal;
  bool noGoal = false;
};

// "-" for a file to read is standard input, for -o standard output.
inline bool IsStdStream(const std::string& name) { return name == "-"; }

// A usage error: the message for stderr; the tool exits with 2.
struct TUsageError {
  std::string message;
};

// Parses argv without the program name; throws TUsageError.
TCliOptions ParseOptions(const std::vector<std::string>& args, TLang defaultLang);

// The help text of a command, or of the tool when command is empty.
std::string HelpText(const std::string& command);

}  // namespace tarn2::cli
