/*
 * Carries out each tarn2ctl library subcommand, and the library step of a download, on top of
 * TLibrary. RunLibrary warns about a network share, then dispatches on the first argument. Each
 * handler opens the library through OpenLibrary, which picks a server or a file from the options
 * and turns every EInOutError into a TCliFailure through Fail. Read-only commands (list, query,
 * check, backup, log) refuse a missing library file, while writing ones create it. List, query and
 * log build their whole output in memory and write it only after the library has answered, so a
 * failure prints no partial table.
 */
#include "cli/LibraryCommands.h"

#include <QDateTime>
#include <QSysInfo>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "archive/CsvField.h"
#include "archive/DryingGoals.h"
#include "base/AtomicFile.h"
#include "base/MCU_utils.h"
#include "base/Utf.h"
#include "cli/FileAccess.h"
#include "cli/JsonWriter.h"
#include "cli/LibraryOptions.h"
#include "cli/LibraryToolTexts.h"
#include "cli/ToolConsole.h"
#include "config/Config.h"
#include "library/DryingLog.h"
#include "library/Library.h"
#include "library/LibraryCopy.h"
#include "library/LibraryCopyTexts.h"
#include "library/LibraryPlace.h"
#include "library/LibraryFile.h"
#include "library/LibraryTexts.h"
#include "library/PgConnection.h"
#include "library/SqliteConnection.h"

namespace tarn2::cli {
namespace {

// Every library error leaves the command as a TCliFailure carrying the localized error text;
// noreturn lets callers inside a catch need no return after it.
[[noreturn]] void Fail(const EInOutError& e, TLang lang) { throw TCliFailure{LibraryErrorText(e, lang)}; }

// Opens the library; one that is not there yet is made only for writing.
std::unique_ptr<TLibrary> OpenLibrary(const TCliOptions& o, bool writing) {
  // An empty server name means a file library; only then is the file path worked out.
  const std::string server = LibraryServerOf(o);
  const std::filesystem::path file = server.empty() ? LibraryFileOf(o) : std::filesystem::path();
  std::error_code ec;
  // Reading a library file that does not exist fails here, naming the path, instead of being left
  // to the open.
  if (server.empty() && !writing && !std::filesystem::exists(file, ec))
    throw TCliFailure{msg::LibraryWord[o.lang] + FromUtf8(PathText(file)) + u": " + msg::LibraryMissing[o.lang]};
  try {
    // The folder of a new library file is made first; its error code is not checked here.
    if (writing && server.empty()) std::filesystem::create_directories(file.parent_path(), ec);
    const TOpenMode mode = writing ? TOpenMode::Create : TOpenMode::Existing;
    auto lib = std::make_unique<TLibrary>(server.empty() ? OpenSqlite(file, mode) : OpenPostgres(server, mode));
    // When the open upgraded an older library, stderr shows the message with the library's version
    // in place of %1, followed by the kept copy's name.
    if (lib->MigratedFrom()) {
      std::u16string text = msg::LibraryMigrated[o.lang];
      text.replace(text.find(u"%1"), 2, FromAscii(std::to_string(lib->Version())));
      PrintError(text + FromUtf8(lib->KeptCopy()));
    }
    return lib;
  } catch (const EInOutError& e) {
    Fail(e, o.lang);
  }
}

std::string HostName() { return QSysInfo::machineHostName().toStdString(); }

// Who measured: --operator, else $TARN2_OPERATOR (as UTF-8, whatever it held).
std::string OperatorOf(const TCliOptions& o) {
  // operatorGiven is tested rather than the text, so an explicitly empty --operator still wins
  // over the environment.
  if (o.operatorGiven) return ToUtf8(o.details.Operator);
  const char* env = std::getenv("TARN2_OPERATOR");
  // The round trip through FromUtf8 and ToUtf8 is what turns arbitrary bytes into UTF-8; an unset
  // variable gives an empty operator.
  return env ? ToUtf8(FromUtf8(env)) : std::string();
}

// The device date counts years from 2000, so a Year of 24 prints as 2024.
std::string DateTimeText(uint32_t secs) {
  const TDevDateTime t = DevSecsToDevDateTime(secs);
  return IsoDateTime(2000 + t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
}

// Unix seconds as local time, for downloads and meters.
std::string WallTimeText(int64_t unix) {
  return QDateTime::fromSecsSinceEpoch(unix).toString(Qt::ISODate).toStdString();
}

// Example: 12 new and 30 known give the imported text with 12 and then 30; the comments-changed
// count is appended only when it is non-zero.
std::u16string ImportedText(const TImportCounts& c, TLang lang) {
  std::u16string s = msg::LibraryImported[lang] + FromAscii(std::to_string(c.New)) + msg::LibraryNew[lang] +
                     FromAscii(std::to_string(c.Known)) + msg::LibraryKnown[lang];
  if (c.CommentsChanged) s += msg::LibraryCommentsChanged[lang] + FromAscii(std::to_string(c.CommentsChanged));
  return s;
}

void Import(const TCliOptions& o) {
  auto lib = OpenLibrary(o, true);
  // The first argument is the subcommand word itself, so the file list starts at index 1.
  const std::vector<std::string> files(o.files.begin() + 1, o.files.end());
  // A prefix such as [2/5] appears only for several files, without --quiet, and only when stderr
  // is a terminal, so redirected stderr gets no progress lines.
  const bool progress = !o.quiet && ErrorIsTerminal() && files.size() > 1;
  size_t failed = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    if (progress)
      PrintError(FromAscii("[" + std::to_string(i + 1) + "/" + std::to_string(files.size()) + "] ") + FromUtf8(file));
    // The reader refuses a file whole, before anything is written.
    auto link = MakeOfflineLink(o.lang);
    // A fresh offline link per file keeps one file's results out of the next import; a file that
    // fails to load is reported, counted and skipped while the rest go on.
    try {
      LoadArchive(*link, file, o.lang);
    } catch (const TCliFailure& f) {
      PrintError(f.message);
      ++failed;
      continue;
    }
    // Duplicates within the loaded archive are dropped before the library compares them with what
    // it holds.
    link->RemoveDuplicates();
    TImportSource source;
    source.Identity = link->DevInfo();
    source.When = int64_t(std::time(nullptr));
    source.Host = HostName();
    source.Operator = OperatorOf(o);
    // Stdin is recorded as "-" and other files by absolute path, so the recorded source does not
    // depend on the working directory.
    source.Source = IsStdStream(file) ? std::string("-") : PathText(std::filesystem::absolute(TextPath(file)));
    try {
      // A library error, unlike a bad file, ends the whole command at once through Fail.
      const TImportCounts c = lib->Import(source, link->Store().Results());
      PrintLine(FromUtf8(file) + u": " + ImportedText(c, o.lang));
    } catch (const EInOutError& e) {
      Fail(e, o.lang);
    }
  }
  // Each refused file was named with its reason already.
  if (failed) {
    // Example: 2 of 5 files refused fill %1 with 2 and %2 with 5, and the command fails even
    // though 3 were imported.
    std::u16string text = msg::FilesNotImported[o.lang];
    text.replace(text.find(u"%1"), 2, FromAscii(std::to_string(failed)));
    text.replace(text.find(u"%2"), 2, FromAscii(std::to_string(files.size())));
    throw TCliFailure{text};
  }
}

// The site must be there already: a misspelt name makes no new site. A
// usage error, as the options that name it.
[[noreturn]] void UnknownSite(const TCliOptions& o) {
  // Every %1 is replaced, since the message may name the site more than once.
  std::u16string text = msg::SiteUnknown[o.lang];
  for (size_t at; (at = text.find(u"%1")) != std::u16string::npos;) text.replace(at, 2, FromUtf8(o.site));
  // Thrown as a usage error rather than a library failure, so a mistyped --site is reported like a
  // bad option.
  throw TUsageError{ToUtf8(text)};
}

// A missing goal bound becomes an empty cell rather than a number.
std::string BoundText(const std::optional<double>& v) { return v ? GoalNumber(*v) : std::string(); }

void List(const TCliOptions& o) {
  auto lib = OpenLibrary(o, false);
  std::string out;
  // Each cell is escaped for TSV and followed by a tab, or by a newline when it is the row's last.
  const auto field = [&](std::string_view f, bool last = false) {
    AppendTsvField(out, f);
    out += last ? '\n' : '\t';
  };
  // CheckLibraryOptions admits only meters, sites, points and downloads here, so the final else is
  // the downloads table.
  const std::string& what = o.files[1];
  try {
    if (what == "meters") {
      out = "serial\tmodel\tfirst_seen\tlast_seen\tresults\n";
      for (const TMeterRow& m : lib->Meters()) {
        field(SerialText(m.Serial));
        field(m.Model);
        field(WallTimeText(m.FirstSeen));
        field(WallTimeText(m.LastSeen));
        field(std::to_string(m.Results), true);
      }
    } else if (what == "sites") {
      out = "site\taddress\tcustomer\tnotes\tpoints\tresults\n";
      for (const TSiteRow& s : lib->Sites()) {
        field(s.Site.Name);
        field(s.Site.Address);
        field(s.Site.Customer);
        field(s.Site.Notes);
        field(std::to_string(s.Points));
        field(std::to_string(s.Results), true);
      }
    } else if (what == "points") {
      out = "point\tgoal_min\tgoal_max\n";
      for (const TPointRow& p : lib->Points(o.site)) {
        field(p.Label);
        field(BoundText(p.GoalMin));
        field(BoundText(p.GoalMax), true);
      }
    } else {
      out = "id\tserial\ttime\toperator\thost\tsource\tnew\tknown\n";
      for (const TDownloadRow& d : lib->Downloads()) {
        field(std::to_string(d.Id));
        field(SerialText(d.Serial));
        field(WallTimeText(d.When));
        field(d.Operator);
        field(d.Host);
        field(d.Source);
        field(std::to_string(d.New));
        field(std::to_string(d.Known), true);
      }
    }
  } catch (const ELibraryError& e) {
    // Listing the points of a site that does not exist becomes the same usage error as elsewhere;
    // other library faults go through Fail.
    if (e.Fault == TLibraryFault::UnknownSite) UnknownSite(o);
    Fail(e, o.lang);
  } catch (const EInOutError& e) {
    Fail(e, o.lang);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

std::string ValueText(const TBaseResult& r) {
  char b[32];
  // Gradient results show two decimals and others one, the same decimals the JSON output uses.
  std::snprintf(b, sizeof b, r.Grad() ? "%.2f" : "%.1f", r.ShownValue());
  return b;
}

// A text cell as a spreadsheet must show it, never run it.
std::string Guarded(std::string s) { return NeedsFormulaGuard(s) ? "'" + s : s; }

void Query(const TCliOptions& o) {
  TLibraryQuery q;
  // Only options actually given narrow the query; an empty --site leaves q.Site unset, so every
  // site matches.
  if (!o.site.empty()) q.Site = o.site;
  if (!o.point.empty()) q.Point = o.point;
  if (!o.meter.empty()) q.Serial = ParseSerial(o.meter);  // checked with the options
  q.Material = o.filter.Material;
  q.From = o.filter.From;
  q.To = o.filter.To;
  q.Text = FromUtf8(o.text);
  auto lib = OpenLibrary(o, false);
  std::vector<TLibraryResult> rows;
  try {
    rows = lib->Query(q);
  } catch (const EInOutError& e) {
    Fail(e, o.lang);
  }
  // These twelve names serve both as the CSV/TSV header and as the JSON keys; cells must return
  // its values in exactly this order.
  const char* const names[] = {"id",    "meter",  "time",  "num",     "kind", "material",
                               "value", "sensor", "count", "comment", "site", "point"};
  // The kind column is Grad() as a number, and the material is left empty for gradient results.
  const auto cells = [](const TLibraryResult& row) {
    const TBaseResult& r = row.Result.data;
    return std::vector<std::string>{std::to_string(row.Id), SerialText(row.Serial), DateTimeText(r.datetime),
                                    std::to_string(r.Num), std::to_string(r.Grad()),
                                    r.Grad() ? std::string() : ToUtf8(r.MaterialName()), ValueText(r),
                                    std::to_string(r.Sensor()), std::to_string(r.Count()), ToUtf8(row.Result.Comment),
                                    row.Site, row.Point};
  };
  std::string out;
  if (o.format == "json") {
    TJsonWriter json;
    json.BeginArray();
    for (const TLibraryResult& row : rows) {
      const std::vector<std::string> c = cells(row);
      json.BeginObject();
      for (size_t i = 0; i < c.size(); ++i) {
        json.Key(names[i]);
        // Columns id, num, kind, sensor and count (0, 3, 4, 7, 8) go out as JSON integers parsed
        // back from their own text.
        const bool number = i == 0 || i == 3 || i == 4 || i == 7 || i == 8;
        // The value column (6) is written from the raw double with 2 or 1 decimals, so its text
        // cell is not used for JSON.
        if (number)
          json.Number(int64_t(std::stoll(c[i])));
        else if (i == 6)
          json.Number(row.Result.data.ShownValue(), row.Result.data.Grad() ? 2 : 1);
        else
          json.String(c[i]);
      }
      json.EndObject();
    }
    // Closing the outer array returns the writer, whose one-line text gets a final newline.
    out = json.EndArray().Text() + "\n";
  } else {
    const bool csv = o.format == "csv";
    const auto line = [&](const std::vector<std::string>& c) {
      for (size_t i = 0; i < c.size(); ++i) {
        if (i) out += csv ? "," : "\t";
        // Only the material and the comment, site and point columns (5, 9 to 11) pass through
        // Guarded; ids, numbers and times are written as they are.
        const std::string cell = i == 5 || i >= 9 ? Guarded(c[i]) : c[i];
        csv ? AppendCsvField(out, cell) : AppendTsvField(out, cell);
      }
      // CSV rows end in CRLF, TSV rows in LF.
      out += csv ? "\r\n" : "\n";
    };
    // The header line goes through the same writer as the data rows.
    line(std::vector<std::string>(std::begin(names), std::end(names)));
    for (const TLibraryResult& row : rows) line(cells(row));
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// Result ids from the arguments, or from stdin for "-": one or more per
// line, separated by blanks; a header line "id" is passed over.
std::vector<int64_t> Ids(const TCliOptions& o) {
  std::vector<std::string> words(o.files.begin() + 1, o.files.end());
  // Only a lone "-" switches to stdin; CheckLibraryOptions refuses "-" among other ids.
  if (words.size() == 1 && IsStdStream(words[0])) {
    words.clear();
    std::string w;
    while (std::cin >> w) words.push_back(w);
    if (!words.empty() && words[0] == "id") words.erase(words.begin());
  }
  std::vector<int64_t> ids;
  for (const std::string& w : words) {
    size_t used = 0;
    long long n = 0;
    try {
      // std::stoll throws on text that is not a number or overflows long long; both become used =
      // 0 and so a refusal.
      n = std::stoll(w, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // Example: "12x" parses 2 of 3 characters and is refused, as are 0 and negative numbers.
    if (used != w.size() || n <= 0)
      throw TCliFailure{msg::LibraryBadId[o.lang] + FromUtf8(w)};
    ids.push_back(n);
  }
  return ids;
}

void Assign(const TCliOptions& o) {
  // Ids are read and checked before the library is opened for writing, so bad input never creates
  // a library file.
  const std::vector<int64_t> ids = Ids(o);
  auto lib = OpenLibrary(o, true);
  try {
    // The count printed is what Assign returns, which can be smaller than the number of ids given.
    const int64_t n = lib->Assign(o.site, o.point, ids);
    PrintLine(msg::LibraryAssigned[o.lang] + FromAscii(std::to_string(n)));
  } catch (const EInOutError& e) {
    Fail(e, o.lang);
  }
}

void Log(const TCliOptions& o) {
  if (!o.output.empty() && !IsStdStream(o.output)) {
    // --force must never put the log in place of the library or the goals it reads.
    CheckNotAnInput(o.output, LogInputs(o), o.lang);
    CheckReplaceable(o.output, o.force, o.lang);
  }
  // The log is built before the output is touched, so a library failure writes nothing. Log
  // ignores --format and always produces TSV.
  const std::string text = DryingLogTsv(SiteLogOf(o).Log, o.lang);
  if (o.output.empty() || IsStdStream(o.output))
    std::fwrite(text.data(), 1, text.size(), stdout);
  else
    WriteTextFile(o.output, text, o.lang);
}

void Check(const TCliOptions& o) {
  auto lib = OpenLibrary(o, false);
  std::vector<std::u16string> problems;
  try {
    problems = lib->Check(o.lang);
  } catch (const EInOutError& e) {
    Fail(e, o.lang);
  }
  for (const std::u16string& p : problems) PrintLine(p);
  // Each problem is listed first; then the command fails with their count. An empty list prints
  // the ok line with the library's location.
  if (!problems.empty())
    throw TCliFailure{msg::LibraryWord[o.lang] + FromUtf8(lib->Where()) + u": " +
                      msg::LibraryProblems[o.lang] + FromAscii(std::to_string(problems.size()))};
  PrintLine(msg::LibraryCheckOk[o.lang] + FromUtf8(lib->Where()));
}

void Backup(const TCliOptions& o) {
  // The target is checked before the library opens, so an existing file without --force fails with
  // nothing done.
  CheckReplaceable(o.output, o.force, o.lang);
  auto lib = OpenLibrary(o, false);
  try {
    lib->Backup(TextPath(o.output));
  } catch (const EInOutError& e) {
    Fail(e, o.lang);
  }
  PrintLine(msg::LibraryBackupDone[o.lang] + FromUtf8(o.output));
}

// ---- library copy --from LIB --to LIB: one library into another, a
// file's or a server's, adding only what the target lacks.

// "%1".."%4" of a text replaced by numbers or names.
std::u16string Filled(std::u16string text, std::initializer_list<std::u16string> values) {
  // Keys run from %1 to %9 as single characters; only the first occurrence of each is replaced,
  // and a key missing from the text skips its value.
  char16_t n = u'1';
  for (const std::u16string& v : values) {
    const std::u16string key{u'%', n++};
    if (const size_t at = text.find(key); at != std::u16string::npos) text.replace(at, 2, v);
  }
  return text;
}

// One end of a copy, made or upgraded as a library first.
std::unique_ptr<ISqlConnection> CopyEnd(const std::string& name, bool target) {
  // Only the target may be created; the source must already exist.
  const TOpenMode mode = target ? TOpenMode::Create : TOpenMode::Existing;
  if (target && !IsServerLibrary(name)) {
    std::error_code ec;
    std::filesystem::create_directories(TextPath(name).parent_path(), ec);
  }
  { TLibrary library(OpenLibraryDatabase(name, mode)); }
  return OpenLibraryDatabase(name, mode);
}

void Copy(const TCliOptions& o) {
  const auto number = [](int64_t n) { return FromAscii(std::to_string(n)); };
  try {
    auto from = CopyEnd(o.copyFrom, false);
    auto to = CopyEnd(o.copyTo, true);
    // Unless --quiet, each progress call prints the done and total counts in place of %1 and %2 on
    // stderr.
    const TCopyCounts c = CopyLibrary(*from, *to, [&](int64_t done, int64_t total) {
      if (!o.quiet) PrintError(Filled(msg::CopyProgress[o.lang], {number(done), number(total)}));
    });
    // CopyDone takes the results, the new results, the target's location and the downloads as %1
    // to %4.
    PrintLine(Filled(msg::CopyDone[o.lang], {number(c.Results), number(c.New), FromUtf8(to->Where()),
                                             number(c.Downloads)}));
  } catch (const EInOutError& e) {
    Fail(e, o.lang);
  }
}

// ---- end of library copy
// library site: makes the site or changes the details given; those left
// out keep what the site has.
void Site(const TCliOptions& o) {
  auto lib = OpenLibrary(o, true);
  try {
    // Starting from empty details and taking the stored row only when the name matches means an
    // unknown name makes a site holding just the details given.
    TSite site{o.site, {}, {}, {}};
    for (const TSiteRow& row : lib->Sites())
      if (row.Site.Name == o.site) site = row.Site;
    if (o.address) site.Address = *o.address;
    if (o.customerGiven) site.Customer = ToUtf8(o.details.Customer);
    if (o.notesGiven) site.Notes = ToUtf8(o.details.Notes);
    lib->SetSite(site);
  } catch (const EInOutError& e) {
    Fail(e, o.lang);
  }
  PrintLine(msg::SiteSaved[o.lang] + FromUtf8(o.site));
}

// library point: makes the point of a site that exists and sets its own
// goal; without --goal or --no-goal a point keeps the goal it has.
void Point(const TCliOptions& o) {
  // No library file yet: no site either, and none is made for asking.
  std::error_code ec;
  // Opening for writing would create a library file, so a point for a missing file is refused
  // first as an unknown site.
  if (LibraryServerOf(o).empty() && !std::filesystem::exists(LibraryFileOf(o), ec)) UnknownSite(o);
  auto lib = OpenLibrary(o, true);
  // With no bounds by default, --no-goal, or a point with no stored goal, leaves both empty.
  TDryingGoal goal{u"-", std::nullopt, std::nullopt};
  try {
    bool known = false;
    for (const TSiteRow& row : lib->Sites()) known = known || row.Site.Name == o.site;
    if (!known) UnknownSite(o);
    // --goal sets both bounds from the parsed range, either of which may be absent.
    if (o.goal) {
      const TGoalRange range = GoalRangeOption(*o.goal, o.lang);
      goal.Min = range.Min;
      goal.Max = range.Max;
    } else if (!o.noGoal) {
      for (const TPointRow& p : lib->Points(o.site))
        if (p.Label == o.point) goal = {u"-", p.GoalMin, p.GoalMax};
    }
    lib->SetPointGoal(o.site, o.point, goal.Min, goal.Max);
  } catch (const EInOutError& e) {
    Fail(e, o.lang);
  }
  // A goal with at least one bound prints as a range; otherwise the no-goal text is shown.
  PrintLine(msg::PointSaved[o.lang] + FromUtf8(o.site) + u", " + FromUtf8(o.point) + u": " +
            (goal.Min || goal.Max ? GoalRangeText(goal) : std::u16string(msg::PointGoalNone[o.lang])));
}

}  // namespace

std::filesystem::path LibraryFileOf(const TCliOptions& o) {
  // A given --library wins; otherwise DefaultLibraryFile decides from the data folder.
  if (!o.library.empty()) return TextPath(o.library);
  return DefaultLibraryFile(DataFolderOf(o));
}

void WarnIfShared(const TCliOptions& o) {
  if (!LibraryServerOf(o).empty()) return;  // a server locks for itself
  const std::filesystem::path file = LibraryFileOf(o);
  if (LibraryPlaceOf(file) == TLibraryPlace::Network) PrintError(NetworkLibraryWarning(PathText(file), o.lang));
}

TSiteLog SiteLogOf(const TCliOptions& o) {
  TSiteLog log;
  // An explicit --goals file must load; the data folder's goals file is read only if it exists,
  // else Goals stays default.
  if (!o.goalsFile.empty()) {
    log.Goals = LoadGoalsFile(o.goalsFile, o.lang);
  } else {
    const std::filesystem::path file = DataFolderOf(o) / kGoalsFileName;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) log.Goals = LoadGoalsFile(PathText(file), o.lang);
  }
  auto lib = OpenLibrary(o, false);
  try {
    log.Log = BuildDryingLog(lib->SiteReadings(o.site), log.Goals);
    // Only the site's details: counting every site's results would cost
    // more than the log itself in a large library.
    log.Site = lib->SiteDetails(o.site);
  } catch (const EInOutError& e) {
    Fail(e, o.lang);
  }
  return log;
}

std::vector<std::string> LogInputs(const TCliOptions& o) {
  // The goals path is listed even when no such file exists, so -o can never take that name either.
  std::vector<std::string> inputs{PathText(LibraryFileOf(o))};
  inputs.push_back(o.goalsFile.empty() ? PathText(DataFolderOf(o) / kGoalsFileName) : o.goalsFile);
  return inputs;
}

bool IsLogPdf(const TCliOptions& o) {
  // Log ignores the format and always writes TSV, so the PDF case is recognised separately.
  return o.command == "library" && !o.files.empty() && o.files.front() == "log" && o.format == "pdf";
}

void RunLibrary(const TCliOptions& o) {
  const std::string& sub = o.files.front();
  // The network-share warning is printed here, before any subcommand opens the library.
  WarnIfShared(o);
  // Each subcommand name matches exactly one test; CheckLibraryOptions has already refused any
  // other word.
  if (sub == "import") Import(o);
  if (sub == "list") List(o);
  if (sub == "query") Query(o);
  if (sub == "assign") Assign(o);
  if (sub == "site") Site(o);
  if (sub == "point") Point(o);
  if (sub == "log") Log(o);
  if (sub == "check") Check(o);
  if (sub == "backup") Backup(o);
  if (sub == "copy") Copy(o);
}

TLibraryNote RecordDownload(const TCliOptions& o, TTarn2Base& link, size_t held) {
  TLibraryNote note;
  if (o.noLibrary) return note;
  const std::vector<TArchResult>& all = link.Store().Results();
  // held is clamped so that a smaller store imports nothing instead of reading past the end.
  // Example: 30 results with held 18 import the last 12.
  if (held > all.size()) held = all.size();
  TImportSource source;
  source.Identity = link.DevInfo();
  source.When = int64_t(std::time(nullptr));
  source.Host = HostName();
  source.Operator = OperatorOf(o);
  source.Source = link.GetPortName();
  // Library failures, OpenLibrary's own TCliFailure included, become note.Failure instead of being
  // thrown, so the download goes on.
  try {
    auto lib = OpenLibrary(o, true);
    const TImportCounts c =
        lib->Import(source, std::vector<TArchResult>(all.begin() + std::ptrdiff_t(held), all.end()));
    note.Text = msg::LibraryNewCount[o.lang] + FromAscii(std::to_string(c.New)) + u".";
  } catch (const TCliFailure& f) {
    note.Failure = TCliFailure{msg::LibraryNotSaved[o.lang] + f.message};
  } catch (const EInOutError& e) {
    // A library that is busy, read-only or full: the archive is saved all the same.
    note.Failure = TCliFailure{msg::LibraryNotSaved[o.lang] + LibraryErrorText(e, o.lang)};
  }
  return note;
}

}  // namespace tarn2::cli
