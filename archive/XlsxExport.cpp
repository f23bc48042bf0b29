#include "archive/XlsxExport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>

#include "archive/CommentText.h"
#include "archive/ResultTable.h"
#include "archive/XlsxLibrary.h"
#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/MCU_utils.h"
#include "base/Utf.h"
#include "i18n/GoalTexts.h"
#include "i18n/Messages.h"

namespace tarn2 {
namespace {

constexpr size_t kMaxDataRows = LXW_ROW_MAX - 1;
// Characters a cell holds.
constexpr size_t kCellChars = 32767;
// Characters; a long comment is cut on screen, not in its cell.
constexpr size_t kWidestColumn = 60;

// A folder of our own for the workbook until it is complete.
class TTempFolder {
 public:
  TTempFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
      const auto p = base / ("tarn2-xlsx-" + std::to_string(random()));
      // Only a folder this call made is ours.
      if (std::filesystem::create_directory(p, ec)) {
        std::filesystem::permissions(p, std::filesystem::perms::owner_all, ec);
        path_ = p;
        return;
      }
    }
  }
  ~TTempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The comment as the comment box shows it: its lines one below the other,
// cut to what a cell holds (a longer text would leave the cell empty).
std::string CommentCell(const std::u16string& comment) {
  std::u16string text = JoinedCommentLines(comment, u"\n");
  if (text.size() > kCellChars) {
    size_t n = kCellChars;
    if (text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;  // not half a pair
    text.resize(n);
  }
  return ToUtf8(text);
}

struct TFormats {
  lxw_format* header;
  lxw_format* when;
  lxw_format* value[2];
};

void WriteSheet(const TXlsxLibrary& x, lxw_workbook* wb, const TFormats& fmt, const std::vector<TArchResult>& store,
                const std::vector<size_t>& rows, int grad, TLang lang, const TDryingGoals* goals) {
  // Graduation results are never judged.
  if (grad != 0) goals = nullptr;
  lxw_worksheet* ws = x.workbook_add_worksheet(wb, ToUtf8(msg::KindNames[grad][lang]).c_str());
  // Columns: date and time, then the table's columns after them, then the comment.
  std::vector<std::string> headers = {ToUtf8(msg::DateTimeHeader[lang])};
  for (int c = 2; c < ResultColumnCount(grad); ++c) headers.push_back(ToUtf8(ResultHeader(grad, c, lang)));
  headers.push_back(ToUtf8(msg::ReportComment[lang]));
  if (goals) headers.push_back(ToUtf8(msg::GoalColumn[lang]));
  // Each column as wide as its widest text, in characters: the header's or
  // a cell's; the date as "17.05.2024 13:45:30".
  std::vector<size_t> widths(headers.size(), 0);
  const auto fits = [&](lxw_col_t col, std::u16string_view text) {
    size_t line = 0;
    for (char16_t ch : text) {
      if (ch == u'\n') line = 0;
      else if (ch < 0xDC00 || ch > 0xDFFF) widths[col] = std::max(widths[col], ++line);
    }
  };
  for (size_t c = 0; c < headers.size(); ++c) {
    x.worksheet_write_string(ws, 0, lxw_col_t(c), headers[c].c_str(), fmt.header);
    fits(lxw_col_t(c), FromUtf8(headers[c]));
  }
  fits(0, u"00.00.0000 00:00:00");
  x.worksheet_freeze_panes(ws, 1, 0);

  lxw_row_t row = 0;
  for (size_t i : rows) {
    if (i >= store.size() || store[i].data.Grad() != grad) continue;
    const TBaseResult& r = store[i].data;
    ++row;
    lxw_col_t col = 0;
    const TDevDateTime t = DevSecsToDevDateTime(r.datetime);
    lxw_datetime when = {2000 + t.Year, t.Month, t.Day, t.Hour, t.Minute, double(t.Second)};
    x.worksheet_write_datetime(ws, row, col++, &when, fmt.when);
    fits(col, FromAscii(std::to_string(r.Num)));
    x.worksheet_write_number(ws, row, col++, r.Num, nullptr);
    if (grad == 0) {
      const std::u16string material = r.MaterialName();
      fits(col, material);
      x.worksheet_write_string(ws, row, col++, ToUtf8(material).c_str(), nullptr);
    }
    // The value as its format shows it: one or two decimals and a sign.
    fits(col, FromAscii(std::to_string(std::abs(int(r.data))) + (r.data < 0 ? "-.0" : ".0")));
    x.worksheet_write_number(ws, row, col++, double(r.data) / (grad ? 100 : 10), fmt.value[grad]);
    const std::u16string_view sensor = SensorName(r.Sensor(), lang);
    fits(col, sensor);
    x.worksheet_write_string(ws, row, col++, ToUtf8(sensor).c_str(), nullptr);
    fits(col, FromAscii(std::to_string(r.Count())));
    x.worksheet_write_number(ws, row, col++, r.Count(), nullptr);
    if (!store[i].Comment.empty()) {
      const std::string comment = CommentCell(store[i].Comment);
      fits(col, FromUtf8(comment));
      x.worksheet_write_string(ws, row, col, comment.c_str(), nullptr);
    }
    if (const TVerdict v = goals ? goals->Judge(r) : TVerdict::None; v != TVerdict::None) {
      const char16_t* word = msg::GoalVerdicts[int(v) - 1][lang];
      fits(lxw_col_t(col + 1), word);
      x.worksheet_write_string(ws, row, lxw_col_t(col + 1), ToUtf8(word).c_str(), nullptr);
    }
  }
  // A little room beyond the text, and no column so wide that it pushes the
  // others out of sight.
  for (size_t c = 0; c < widths.size(); ++c)
    x.worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), double(std::min<size_t>(widths[c] + 2, kWidestColumn)),
                           nullptr);
}

// Copies the finished workbook over the target, which stays whole until then.
void CopyInPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) throw EInOutError("cannot read " + PathText(from));
  TAtomicFileWriter w(to);
  std::vector<char> buf(TAtomicFileWriter::kBufferSize);
  while (in) {
    in.read(buf.data(), std::streamsize(buf.size()));
    const size_t n = size_t(in.gcount());
    if (n) std::copy_n(buf.data(), n, w.Space(n));
  }
  if (in.bad()) throw EInOutError("cannot read " + PathText(from));
  w.Commit();
}

}  // namespace

std::optional<TError> ExportXlsx(const std::vector<TArchResult>& store, const std::vector<size_t>& moistureRows,
                                 const std::vector<size_t>& gradRows, TLang lang, const std::filesystem::path& file,
                                 const TDryingGoals* goals) {
  const auto fail = [&](TFailure kind, std::string why) { return TError(kind, PathText(file), std::move(why)); };
  if (moistureRows.size() > kMaxDataRows || gradRows.size() > kMaxDataRows)
    return fail(TFailure::TooManyRows, "more than " + std::to_string(kMaxDataRows) + " rows on a sheet");
  std::optional<TXlsxLibrary> loaded;
  try {
    loaded.emplace();
  } catch (const EInOutError& e) {
    return fail(e.Error.Kind, e.Error.SystemText);
  }
  const TXlsxLibrary& x = *loaded;
  TTempFolder temp;
  if (temp.Path().empty()) return fail(TFailure::IoError, "no temporary folder");
  const std::filesystem::path draft = temp.Path() / "book.xlsx";
  {
    // Rows go to temporary files as they are written, not to memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The library takes UTF-8 names on every system.
    const std::string tmpdir = PathText(temp.Path()), book = PathText(draft);
    options.tmpdir = const_cast<char*>(tmpdir.c_str());
    lxw_workbook* wb = x.workbook_new_opt(book.c_str(), &options);
    if (!wb) return fail(TFailure::IoError, "the workbook cannot be started");
    TFormats fmt{};
    fmt.header = x.workbook_add_format(wb);
    x.format_set_bold(fmt.header);
    fmt.when = x.workbook_add_format(wb);
    x.format_set_num_format(fmt.when, "dd.mm.yyyy hh:mm:ss");
    fmt.value[0] = x.workbook_add_format(wb);
    x.format_set_num_format(fmt.value[0], "0.0");
    fmt.value[1] = x.workbook_add_format(wb);
    x.format_set_num_format(fmt.value[1], "0.00");
    WriteSheet(x, wb, fmt, store, moistureRows, 0, lang, goals);
    WriteSheet(x, wb, fmt, store, gradRows, 1, lang, goals);
    const lxw_error e = x.workbook_close(wb);
    if (e != LXW_NO_ERROR) return fail(TFailure::IoError, x.lxw_strerror(e));
  }
  try {
    CopyInPlace(draft, file);
  } catch (const EInOutError& e) {
    return fail(e.Error.Kind, e.Error.SystemText);
  }
  return std::nullopt;
}

}  // namespace tarn2
