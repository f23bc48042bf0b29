/*
 * Checks the options of the library subcommands, names a server library, parses --goal ranges and
 * holds the library help text. CheckLibraryOptions first refuses library-only options on other
 * commands. It then checks the subcommand word and the argument count, and applies needs and only
 * checks so that each option is accepted only by the subcommands that read it. LibraryServerOf
 * decides whether OpenLibrary uses a server or a file. GoalRangeOption is called both while the
 * options are checked and when a point's goal is saved.
 */
#include "cli/LibraryOptions.h"

#include <cstdlib>
#include <set>

#include "archive/DryingGoals.h"
#include "base/Utf.h"
#include "cli/LibraryToolTexts.h"
#include "i18n/GoalTexts.h"
#include "library/Library.h"
#include "library/PgConnection.h"

namespace tarn2::cli {

std::string LibraryHelp() {
  return "tarn2ctl library import|list|query|assign|site|point|log|check|backup|copy [--library PATH] ...\n"
         "  The results library: every result of every meter downloaded or imported, kept once (a result\n"
         "  is known by the meter's serial and its own date, time and number), in one SQLite file,\n"
         "  library.sqlite in the data folder. tarn2ctl download adds to it too.\n"
         "  library import FILE... [--operator NAME]   adds the results of archive files (- for stdin),\n"
         "                           each file whole or not at all; what the library holds already is\n"
         "                           counted, not added\n"
         "  library list meters|sites|downloads   tab-separated lines under a header\n"
         "  library list points --site S   the points of a site with their own goals\n"
         "  library query [--site S] [--point P] [--meter SERIAL] [--material M] [--from DATE] [--to DATE]\n"
         "                [--text T] [--format csv|tsv|json]   the results found, newest first, an id column\n"
         "                first (tsv by default)\n"
         "  library assign --site S --point P ID...|-   places results (ids, or - for ids on stdin) at a\n"
         "                point of a site, made when missing; an unknown id places none\n"
         "  library site --site S [--address A] [--customer C] [--notes N]...   makes the site or changes\n"
         "                the details given (the others keep theirs; --notes may be repeated, a line each)\n"
         "  library point --site S --point P [--goal MIN..MAX | --no-goal]   makes the point of a site\n"
         "                that exists, or sets its own goal (8..12, ..18 or 6..; a point before decimals)\n"
         "                over its material's; --no-goal leaves the material's goal in force\n"
         "  library log --site S [--format tsv|pdf] [-o OUT] [--goals GOALS]   the drying log of the site:\n"
         "                points down, days across, each day's mean (and count) judged by the point's\n"
         "                goal or its material's (goals.csv of the data folder, or GOALS), and the day\n"
         "                each point reached its goal and stayed there; pdf: the printed log with the\n"
         "                site's details, the report details of report.ini, the table and the chart\n"
         "  library check            checks the library; exit 1 with what is wrong\n"
         "  library backup -o FILE [--force]   a consistent copy, also while others write to it (a file's\n"
         "                           library; a server's is backed up with pg_dump)\n"
         "  library copy --from LIB --to LIB   adds what LIB of --to lacks of the one of --from (a file or a\n"
         "                           server each, as --library names them), in one transaction, with\n"
         "                           progress on stderr; a second copy adds nothing\n"
         "  --library PATH  the library file (default: $TARN2_LIBRARY, else library.sqlite in the data folder),\n"
         "                  or a library on a PostgreSQL server: postgresql://USER@HOST[:PORT]/DATABASE[?OPTIONS],\n"
         "                  a libpq connection string (\"host=H dbname=D sslmode=verify-full\") or service=NAME;\n"
         "                  libpq's options pass through; a password comes from ~/.pgpass or the service\n"
         "                  file, never from the program\n"
         "  --site S        a site by its name\n"
         "  --point P       a point of a site by its label (\"room 3, north wall\")\n"
         "  --meter SERIAL  the meter's serial as its title writes it (A005)\n"
         "  --material M    only moisture results of this material, named as the table shows it\n"
         "  --from DATE     only results of this day or later; DATE is YYYY-MM-DD (copy: the library to\n"
         "                  copy)\n"
         "  --to DATE       only results of this day or earlier (copy: the library to copy into)\n"
         "  --text T        only results whose comment holds T, in any case\n"
         "  --operator NAME import: who measured, kept with the import (default: $TARN2_OPERATOR);\n"
         "                  library list downloads shows it\n"
         "  --address A     site: the site's address\n"
         "  --customer C    site: the customer\n"
         "  --notes N       site: a line of notes (repeatable)\n"
         "  --goal MIN..MAX point: the point's own drying goal, per cent\n"
         "  --no-goal       point: no goal of its own\n"
         "  --format F      query: csv, tsv or json; log: tsv or pdf\n"
         "  -o OUT          log: write to OUT (default stdout); backup: the copy\n"
         "  --goals GOALS   log: the drying goals to judge by\n"
         "  --force         backup, log: replace an existing OUT\n"
         "  --data-folder DIR  the folder whose library.sqlite and goals.csv are used\n";
}

// --library, else $TARN2_LIBRARY, counts as a server only if IsServerLibrary accepts it; an empty
// result means a file library.
std::string LibraryServerOf(const TCliOptions& o) {
  std::string name = o.library;
  if (name.empty())
    if (const char* env = std::getenv("TARN2_LIBRARY")) name = env;
  return IsServerLibrary(name) ? name : std::string();
}

void CheckLibraryOptions(const TCliOptions& o) {
  if (!o.library.empty() && o.command != "library" && o.command != "download")
    throw TUsageError{"--library is for library and download"};
  if (o.noLibrary && o.command != "download") throw TUsageError{"--no-library is for download"};
  if (o.noLibrary && !o.library.empty()) throw TUsageError{"--library and --no-library exclude each other"};
  // For any other command every library-only option is an error, and nothing further is checked.
  if (o.command != "library") {
    if (!o.site.empty() || !o.point.empty() || !o.meter.empty() || !o.text.empty())
      throw TUsageError{"--site, --point, --meter and --text are for library"};
    if (o.address || o.goal || o.noGoal) throw TUsageError{"--address, --goal and --no-goal are for library"};
    return;
  }
  // An empty file list gives an empty sub, which the set lookup refuses with the plain message.
  const std::string sub = o.files.empty() ? std::string() : o.files.front();
  const std::set<std::string> subs = {"import", "list",  "query",  "assign", "site",
                                      "point",  "log",   "check",  "backup", "copy"};
  if (!subs.count(sub))
    throw TUsageError{"library needs one of import, list, query, assign, site, point, log, check, backup, copy" +
                      (sub.empty() ? std::string() : ": " + sub)};
  // args counts the arguments after the subcommand word, which the set lookup has proved present.
  const size_t args = o.files.size() - 1;
  if (sub == "copy") {
    if (o.copyFrom.empty() || o.copyTo.empty()) throw TUsageError{"library copy needs --from LIB and --to LIB"};
    if (!o.library.empty()) throw TUsageError{"library copy names its libraries with --from and --to, not --library"};
  }
  // needs reports a missing requirement and only an option the subcommand does not take. Both
  // throw at the first failure, so the order of checks decides which message appears.
  const auto needs = [&](bool ok, const std::string& what) {
    if (!ok) throw TUsageError{"library " + sub + " needs " + what};
  };
  const auto only = [&](bool ok, const std::string& what) {
    if (!ok) throw TUsageError{what + " is not for library " + sub};
  };
  // Material, From and To count as given whenever they hold a value.
  const bool filters = !o.meter.empty() || !o.text.empty() || o.filter.Material || o.filter.From || o.filter.To;
  if (sub == "import") needs(args > 0, "FILE...");
  if (sub == "list") {
    needs(args == 1 &&
              (o.files[1] == "meters" || o.files[1] == "sites" || o.files[1] == "downloads" || o.files[1] == "points"),
          "meters, sites, downloads or points");
  }
  // files[1] exists here because list has already been required to have exactly one argument.
  const bool listPoints = sub == "list" && o.files[1] == "points";
  if (listPoints) needs(!o.site.empty(), "--site");
  if (sub == "site") needs(!o.site.empty(), "--site");
  if (sub == "point") {
    needs(!o.site.empty() && !o.point.empty(), "--site and --point");
    if (o.goal && o.noGoal) throw TUsageError{ToUtf8(msg::GoalOrNoGoal[o.lang])};
    // The goal is parsed now only to refuse a bad range as a usage error before any library is
    // opened; the result is discarded.
    if (o.goal) GoalRangeOption(*o.goal, o.lang);
  }
  if (sub != "site") only(!o.address && !o.customerGiven && !o.notesGiven, "--address, --customer and --notes");
  if (sub != "point") only(!o.goal && !o.noGoal, "--goal and --no-goal");
  if (sub == "assign") {
    needs(!o.site.empty() && !o.point.empty(), "--site and --point");
    needs(args > 0, "ID... or -");
  }
  // Each id must be 1 to 18 digits and not all zeros; "-" is allowed only as the sole argument.
  // Example: 007 passes, 000 and 1e5 fail, and 18 digits stay within int64.
  if (sub == "assign")
    for (size_t i = 1; i < o.files.size(); ++i)
      if (!(o.files[i] == "-" && o.files.size() == 2) &&
          (o.files[i].find_first_not_of("0123456789") != std::string::npos || o.files[i].size() > 18 ||
           o.files[i].find_first_not_of('0') == std::string::npos))
        throw TUsageError{"library assign expects result ids (numbers from 1) or -: " + o.files[i]};
  if (!o.meter.empty() && !ParseSerial(o.meter))
    throw TUsageError{"--meter expects a serial as the title writes it (A005): " + o.meter};
  if (sub == "log") needs(!o.site.empty(), "--site");
  // "-" is refused here, unlike -o for log.
  if (sub == "backup") needs(!o.output.empty() && o.output != "-", "-o FILE");
  // Only import, assign and list take arguments; for the rest the message names the last extra
  // argument.
  if (sub != "import" && sub != "assign" && sub != "list") only(args == 0, "an argument (" + o.files.back() + ")");
  if (sub == "query") {
    // An empty --format passes, and the handler then uses its default (tsv for query).
    if (!o.format.empty() && o.format != "csv" && o.format != "tsv" && o.format != "json")
      throw TUsageError{"--format expects csv, tsv or json: " + o.format};
  } else if (sub == "log") {
    if (!o.format.empty() && o.format != "tsv" && o.format != "pdf")
      throw TUsageError{"--format expects tsv or pdf: " + o.format};
  } else {
    only(o.format.empty(), "--format");
  }
  // Filters belong to query alone; --point to query, assign and point; --site also to log, site
  // and list points.
  if (sub != "query") only(!filters, "--meter, --material, --from, --to and --text");
  if (sub != "query" && sub != "assign" && sub != "point") only(o.point.empty(), "--point");
  if (sub != "query" && sub != "assign" && sub != "log" && sub != "site" && sub != "point" && !listPoints)
    only(o.site.empty(), "--site");
  // -o and --force serve log and backup, --goals log alone.
  if (sub != "log" && sub != "backup") only(o.output.empty(), "-o");
  if (sub != "log") only(o.goalsFile.empty(), "--goals");
  if (sub != "log" && sub != "backup") only(!o.force, "--force");
}

TGoalRange GoalRangeOption(const std::string& text, TLang lang) {
  // The text splits at the first "..", so 8..12 gives the sides 8 and 12, and ..18 leaves the left
  // side empty.
  const size_t dots = text.find("..");
  // Every refusal is a usage error ending with the offending text.
  const auto refuse = [&](std::u16string why) -> TGoalRange { throw TUsageError{ToUtf8(why) + text}; };
  if (dots == std::string::npos) refuse(msg::GoalBad[lang]);
  TDryingGoal goal{u"-", std::nullopt, std::nullopt};
  // A true result from ParseGoalBound for either side refuses the whole range.
  if (ParseGoalBound(std::string_view(text).substr(0, dots), goal.Min) ||
      ParseGoalBound(std::string_view(text).substr(dots + 2), goal.Max))
    refuse(msg::GoalBad[lang]);
  // CheckGoal judges the pair as a whole, and the fault's index selects its localized message.
  if (const std::optional<TGoalFault> fault = CheckGoal(goal))
    refuse(std::u16string(u"--goal: ") + msg::GoalFaults[size_t(*fault)][lang] + u": ");
  // Only the bounds are returned; the placeholder label is dropped.
  return {goal.Min, goal.Max};
}

}  // namespace tarn2::cli
