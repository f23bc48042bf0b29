/*
 * Browses the results library in a window of its own: the left holds tabs listing the library's
 * meters, sites and downloads, and the right holds search fields, a progress bar and a table of
 * found results. Refresh runs on every show and opens the library only for as long as it reads
 * those lists. It also offers their serials and site names in the meter and site boxes. Search
 * turns the fields into a query through QueryOfFields and hands it to a TLibrarySearch, whose
 * Progress, Finished and Failed signals drive ShowProgress, ShowFound and the note line.
 * TFoundModel shows the search's found results by pointer, without copying them, and is reset
 * before they are cleared or handed to the table. UpdateTexts sets every visible text in the
 * current language and redraws the note line in the new language.
 */
#include "app/LibraryWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/LibrarySearch.h"
#include "archive/ResultFilter.h"
#include "archive/ResultStats.h"
#include "base/AtomicFile.h"
#include "base/MCU_utils.h"
#include "base/Utf.h"
#include "i18n/DryingLogTexts.h"
#include "library/LibraryTexts.h"
#include "qt/QtText.h"

namespace tarn2 {

namespace {

// Library timestamps are seconds since the Unix epoch, shown in local time in the same day-first
// form as the date edits.
QString WallText(int64_t unix) {
  return QDateTime::fromSecsSinceEpoch(unix).toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

// Meter seconds of a day's first or last second; days before the meters'
// epoch are its start.
uint32_t DaySecs(const QDate& d, bool end) {
  // The last second of a day is 23:59:59, so a To date includes the whole of that day.
  const int64_t s = DateTimeToDevSecs(TDateTime{d.year(), d.month(), d.day(), end ? 23 : 0, end ? 59 : 0,
                                                end ? 59 : 0, 0});
  // The clamp keeps a date past the range of uint32_t from wrapping round to a small value.
  return uint32_t(std::clamp<int64_t>(s, 0, UINT32_MAX));
}

void FillTable(QTableWidget* table, const std::vector<QStringList>& rows) {
  // Setting the row count first drops the rows of an earlier fill, and the items created below
  // replace the cells.
  table->setRowCount(int(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) {
      auto* item = new QTableWidgetItem(rows[r][c]);
      // Without ItemIsEditable the lists only show what the library holds and cannot be typed
      // into.
      item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
      table->setItem(int(r), c, item);
    }
  table->resizeColumnsToContents();
}

// The column count must match the length of the rows that Refresh builds for each list: 4 for
// meters, 3 for sites and 4 for downloads.
QTableWidget* MakeList(const char* name, int columns, QWidget* parent) {
  auto* t = new QTableWidget(0, columns, parent);
  t->setObjectName(QString::fromLatin1(name));
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->verticalHeader()->hide();
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

}  // namespace

// --- the found results ----------------------------------------------------------

void TFoundModel::SetResults(const TFoundResults* results) {
  // The pointer changes only inside a reset, so a view never reads a row count from one set of
  // results and cells from another.
  beginResetModel();
  results_ = results;
  endResetModel();
}

void TFoundModel::SetLanguage(TLang lang) {
  lang_ = lang;
  // Views cache header texts, so all columns are announced as changed for them to fetch the new
  // language.
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int TFoundModel::rowCount(const QModelIndex& parent) const {
  // Qt counts rows in int, so a larger result set shows only its first INT_MAX rows.
  return parent.isValid() || !results_ ? 0 : int(std::min<size_t>(results_->size(), INT_MAX));
}

int TFoundModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(std::size(msg::LibraryColumns));
}

QVariant TFoundModel::data(const QModelIndex& index, int role) const {
  // The row is checked against rowCount rather than the vector, which covers rows beyond the
  // INT_MAX clamp.
  if (role != Qt::DisplayRole || !results_ || index.row() >= rowCount()) return {};
  const size_t row = size_t(index.row());
  const TArchResult& a = results_->Results[row];
  const TBaseResult& b = a.data;
  const TDevDateTime t = DevSecsToDevDateTime(b.datetime);
  switch (index.column()) {
    // Serials, Places and Results are parallel vectors, so one row index reads a result's meter
    // and place beside it.
    case 0: return QString::fromStdString(SerialText(results_->Serials[row]));
    case 1: return QString::fromStdString(DevDateToStr(t));
    case 2: return QString::fromStdString(DevTimeToStr(t));
    // The material name is shown only when Grad() is zero; otherwise the cell stays empty.
    case 3: return b.Grad() == 0 ? ToQString(b.MaterialName()) : QString();
    case 4: return QString::number(b.ShownValue(), 'f', 1);
    case 5: return QString::fromStdString(results_->Site(row));
    case 6: return QString::fromStdString(results_->Point(row));
    // Line breaks in a comment become spaces so each row stays one line high.
    case 7: return ToQString(a.Comment).replace(QLatin1Char('\n'), QLatin1Char(' '));
    default: return {};
  }
}

QVariant TFoundModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers count from 1, while model rows count from 0.
  if (orientation == Qt::Vertical) return section + 1;
  return section < columnCount() ? ToQString(msg::LibraryColumns[section][lang_]) : QVariant();
}

// --- the window -------------------------------------------------------------------

TLibraryWindow::TLibraryWindow(TEnv env, QWidget* parent) : QWidget(parent, Qt::Window), env_(std::move(env)) {
  setObjectName(QStringLiteral("LibraryWindow"));
  // Open or not, it never keeps the program running once the main window is closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  // The search is given the library file once, so every search the window starts reads the same
  // place.
  search_ = new TLibrarySearch(env_.file, this);
  auto* split = new QSplitter(Qt::Horizontal, this);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(split);

  // The left: what the library holds.
  auto* left = new QWidget(split);
  auto* leftCol = new QVBoxLayout(left);
  leftCol->setContentsMargins(0, 0, 0, 0);
  lists_ = new QTabWidget(left);
  lists_->setObjectName(QStringLiteral("LibraryLists"));
  meters_ = MakeList("LibraryMeters", 4, lists_);
  sites_ = MakeList("LibrarySites", 3, lists_);
  downloads_ = MakeList("LibraryDownloads", 4, lists_);
  // Tab texts start empty; UpdateTexts fills them at the end of construction and again on every
  // change of language.
  lists_->addTab(meters_, {});
  lists_->addTab(sites_, {});
  lists_->addTab(downloads_, {});
  leftCol->addWidget(lists_);
  logButton_ = new QPushButton(left);
  logButton_->setObjectName(QStringLiteral("LibraryDryingLog"));
  leftCol->addWidget(logButton_);
  split->addWidget(left);

  // The right: the search and what it found.
  auto* right = new QWidget(split);
  auto* rightCol = new QVBoxLayout(right);
  rightCol->setContentsMargins(0, 0, 0, 0);
  auto* form = new QFormLayout;
  meter_ = new QComboBox(right);
  meter_->setObjectName(QStringLiteral("LibraryMeter"));
  meter_->setEditable(true);
  site_ = new QComboBox(right);
  site_->setObjectName(QStringLiteral("LibrarySite"));
  site_->setEditable(true);
  point_ = new QLineEdit(right);
  point_->setObjectName(QStringLiteral("LibraryPoint"));
  material_ = new QLineEdit(right);
  material_->setObjectName(QStringLiteral("LibraryMaterial"));
  text_ = new QLineEdit(right);
  text_->setObjectName(QStringLiteral("LibraryText"));
  const auto dateRow = [&](QCheckBox*& use, QDateEdit*& edit, const char* useName, const char* editName) {
    auto* row = new QWidget(right);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    use = new QCheckBox(row);
    use->setObjectName(QString::fromLatin1(useName));
    // The date edits start disabled and follow their checkbox. QueryOfFields reads the checkbox,
    // not the edit, to decide whether a bound applies.
    edit = new QDateEdit(QDate::currentDate(), row);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setEnabled(false);
    connect(use, &QCheckBox::toggled, edit, &QWidget::setEnabled);
    h->addWidget(use);
    h->addWidget(edit, 1);
    return row;
  };
  // The order of these fields must match msg::LibraryFields, because UpdateTexts labels labels_[i]
  // with entry i.
  QWidget* fields[7] = {meter_,
                        site_,
                        point_,
                        material_,
                        dateRow(useFrom_, from_, "LibraryUseFrom", "LibraryFrom"),
                        dateRow(useTo_, to_, "LibraryUseTo", "LibraryTo"),
                        text_};
  for (int i = 0; i < 7; ++i) {
    labels_[i] = new QLabel(right);
    form->addRow(labels_[i], fields[i]);
  }
  rightCol->addLayout(form);
  auto* buttons = new QHBoxLayout;
  find_ = new QPushButton(right);
  find_->setObjectName(QStringLiteral("LibraryFind"));
  find_->setDefault(true);
  cancel_ = new QPushButton(right);
  cancel_->setObjectName(QStringLiteral("LibraryCancel"));
  cancel_->setEnabled(false);
  busy_ = new QProgressBar(right);
  busy_->setObjectName(QStringLiteral("LibraryBusy"));
  busy_->setTextVisible(false);
  busy_->hide();
  buttons->addWidget(find_);
  buttons->addWidget(cancel_);
  buttons->addWidget(busy_, 1);
  buttons->addStretch();
  rightCol->addLayout(buttons);
  note_ = new QLabel(right);
  note_->setObjectName(QStringLiteral("LibraryNote"));
  note_->setWordWrap(true);
  note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  rightCol->addWidget(note_);
  found_ = new QTableView(right);
  found_->setObjectName(QStringLiteral("LibraryFound"));
  model_ = new TFoundModel(found_);
  found_->setModel(model_);
  found_->setSelectionBehavior(QAbstractItemView::SelectRows);
  found_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  found_->horizontalHeader()->setStretchLastSection(true);
  // Rows are one font line plus a little padding, which keeps a long result list compact.
  found_->verticalHeader()->setDefaultSectionSize(found_->fontMetrics().height() + 6);
  rightCol->addWidget(found_, 1);
  open_ = new QPushButton(right);
  open_->setObjectName(QStringLiteral("LibraryOpenInTable"));
  open_->setEnabled(false);
  rightCol->addWidget(open_, 0, Qt::AlignRight);
  split->addWidget(right);
  split->setStretchFactor(1, 1);

  connect(find_, &QPushButton::clicked, this, [this] { Search(); });
  // Enter in a field searches; a typed meter or site is not added to its list.
  for (QComboBox* box : {meter_, site_}) {
    box->setInsertPolicy(QComboBox::NoInsert);
    // The combo's own line edit emits returnPressed, so Enter searches without also adding the
    // text to the list, given NoInsert above.
    connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this] { Search(); });
  }
  for (QLineEdit* e : {point_, material_, text_}) connect(e, &QLineEdit::returnPressed, this, [this] { Search(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { CancelSearch(); });
  connect(open_, &QPushButton::clicked, this, [this] { OpenInTable(); });
  // The signals arrive on the window's thread through queued calls, so the handlers can touch
  // widgets directly.
  connect(search_, &TLibrarySearch::Progress, this, [this](qint64 read, qint64 expected) { ShowProgress(read, expected); });
  connect(search_, &TLibrarySearch::Finished, this, [this] {
    SetBusy(false);
    ShowFound();
  });
  connect(search_, &TLibrarySearch::Failed, this, [this](const QString& why) {
    SetBusy(false);
    Say(why);
  });
  // A meter or site picked on the left is searched by.
  connect(meters_, &QTableWidget::cellClicked, this, [this](int row, int) {
    // The row index is checked against meterRows_, because the table and the vector are refilled
    // together but a click may refer to a row no longer there.
    if (size_t(row) < meterRows_.size()) meter_->setEditText(QString::fromStdString(SerialText(meterRows_[size_t(row)].Serial)));
  });
  connect(sites_, &QTableWidget::cellClicked, this, [this](int row, int) {
    if (size_t(row) < siteRows_.size()) site_->setEditText(QString::fromStdString(siteRows_[size_t(row)].Site.Name));
  });
  const auto showLog = [this] {
    const int row = sites_->currentRow();
    // With no site row selected, the sites tab is brought forward and the note asks for a site
    // instead of opening a log.
    if (row < 0 || size_t(row) >= siteRows_.size()) {
      lists_->setCurrentWidget(sites_);
      Say(ToQString(msg::LibraryChooseSite[lang_]));
      return;
    }
    if (env_.showLog) env_.showLog(siteRows_[size_t(row)].Site.Name);
  };
  connect(logButton_, &QPushButton::clicked, this, showLog);
  connect(sites_, &QTableWidget::cellDoubleClicked, this, showLog);
  resize(960, 600);
  // All visible text is set here rather than where each widget is built, so construction and a
  // change of language share one path.
  UpdateTexts();
}

TLibraryWindow::~TLibraryWindow() = default;

void TLibraryWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Refreshing on every show lets the lists pick up downloads stored while the window was hidden.
  Refresh();
}

void TLibraryWindow::Refresh() {
  meterRows_.clear();
  siteRows_.clear();
  downloadRows_.clear();
  // problem_ is cleared first so a successful open after an earlier failure no longer shows the
  // old message.
  problem_.clear();
  try {
    // Opened for writing where it may be: a library of an older version is
    // upgraded here, once, rather than refused by every search.
    auto opened = OpenLibraryFile(env_.file, TOpenMode::Existing, lang_);
    if (QString* why = std::get_if<QString>(&opened)) {
      // On failure the three lists stay empty and the tables below are refilled with no rows.
      problem_ = *why;
    } else {
      // The library stays open only inside this try block, because the unique_ptr held by the
      // local variant closes it on leaving.
      const std::unique_ptr<TLibrary>& library = std::get<std::unique_ptr<TLibrary>>(opened);
      meterRows_ = library->Meters();
      siteRows_ = library->Sites();
      downloadRows_ = library->Downloads();
    }
  } catch (const EInOutError& e) {
    problem_ = ToQString(LibraryErrorText(e, lang_));
  }
  std::vector<QStringList> rows;
  for (const TMeterRow& m : meterRows_)
    rows.push_back({QString::fromStdString(SerialText(m.Serial)), QString::fromStdString(m.Model),
                    WallText(m.LastSeen), QString::number(m.Results)});
  FillTable(meters_, rows);
  rows.clear();
  for (const TSiteRow& s : siteRows_)
    rows.push_back({QString::fromStdString(s.Site.Name), QString::number(s.Points), QString::number(s.Results)});
  FillTable(sites_, rows);
  rows.clear();
  for (const TDownloadRow& d : downloadRows_)
    rows.push_back({WallText(d.When), QString::fromStdString(SerialText(d.Serial)), QString::number(d.New),
                    QString::number(d.Known)});
  FillTable(downloads_, rows);
  // The fields offer what the library holds; what was typed stays.
  const auto offer = [this](QComboBox* box, const QStringList& items) {
    // For example, if "Any" is the current text, item 0 has the same text and the field is
    // cleared; a typed serial is kept in the field even when the library no longer lists it.
    const QString typed = box->currentText();
    box->clear();
    box->addItem(ToQString(msg::LibraryAny[lang_]));
    box->addItems(items);
    box->setEditText(typed == box->itemText(0) ? QString() : typed);
  };
  QStringList serials, names;
  for (const TMeterRow& m : meterRows_) serials << QString::fromStdString(SerialText(m.Serial));
  for (const TSiteRow& s : siteRows_) names << QString::fromStdString(s.Site.Name);
  offer(meter_, serials);
  offer(site_, names);
  if (!problem_.isEmpty()) Say(problem_);
}

std::variant<TLibraryQuery, QString> TLibraryWindow::QueryOfFields() const {
  TLibraryQuery q;
  const auto given = [this](const QComboBox* box) {
    const QString t = box->currentText().trimmed();
    // The "any" item counts as no condition, just like an empty field.
    return t == ToQString(msg::LibraryAny[lang_]) ? QString() : t;
  };
  if (const QString serial = given(meter_); !serial.isEmpty()) {
    q.Serial = ParseSerial(serial.toStdString());
    // A serial that does not parse stops the search, and the message shows the text as typed.
    if (!q.Serial) return ToQString(msg::LibraryBadSerial[lang_]) + serial;
  }
  if (const QString site = given(site_); !site.isEmpty()) q.Site = site.toStdString();
  if (const QString point = point_->text().trimmed(); !point.isEmpty()) q.Point = point.toStdString();
  if (const QString material = material_->text().trimmed(); !material.isEmpty())
    q.Material = material.toStdU16String();
  if (useFrom_->isChecked()) q.From = DaySecs(from_->date(), false);
  if (useTo_->isChecked()) q.To = DaySecs(to_->date(), true);
  // Both bounds are compared only when both are set. For example, From 10.05 and To 09.05 gives a
  // start after the end, and the user is told instead.
  if (q.From && q.To && *q.From > *q.To) return ToQString(msg::LibraryFromAfterTo[lang_]);
  // The text condition is always set, even when empty; an empty string is what the query receives
  // for "no text".
  q.Text = text_->text().toStdU16String();
  return q;
}

void TLibraryWindow::Search() {
  if (env_.file.empty()) {
    Say(ToQString(msg::LibraryNone[lang_]));
    return;
  }
  const std::variant<TLibraryQuery, QString> asked = QueryOfFields();
  if (const QString* why = std::get_if<QString>(&asked)) {
    Say(*why);
    return;
  }
  const TLibraryQuery& q = std::get<TLibraryQuery>(asked);
  // The earlier answer goes before the search starts: Open in table never
  // takes results of another search.
  model_->SetResults(nullptr);
  open_->setEnabled(false);
  handedOver_ = 0;
  search_->Start(q, lang_);
  // SetBusy comes after Start, so the bar shows "busy" until the first Progress gives it a range.
  SetBusy(true);
  Say(ToQString(msg::LibrarySearching[lang_]));
}

void TLibraryWindow::ShowProgress(int64_t read, int64_t expected) {
  read_ = read;
  expected_ = expected;
  // In thousandths: a bar counts in int, a library may hold more.
  busy_->setRange(0, 1000);
  // For example, read 250000 of expected 1000000 gives 250000*1000/1000000 = 250, a quarter of the
  // bar. With nothing expected, the bar shows full.
  busy_->setValue(expected > 0 ? int(std::min<int64_t>(1000, read * 1000 / expected)) : 1000);
  Say(ToQString(msg::LibrarySearchProgress[lang_])
          .arg(QLocale(lang_ == ruRU ? QLocale::Russian : QLocale::English).toString(qlonglong(read)),
               QLocale(lang_ == ruRU ? QLocale::Russian : QLocale::English).toString(qlonglong(expected))));
}

void TLibraryWindow::CancelSearch() {
  if (!search_->Running()) return;
  // The window stops waiting at once; the search thread ends at its next chunk, and its answer is
  // dropped by TLibrarySearch.
  search_->Cancel();
  SetBusy(false);
  Say(ToQString(msg::LibrarySearchCancelled[lang_]));
}

bool TLibraryWindow::Searching() const { return search_->Running(); }

const TFoundResults& TLibraryWindow::Found() const { return search_->Found(); }

QString TLibraryWindow::Note() const { return note_->text(); }

void TLibraryWindow::ShowFound() {
  // The model points into the search object's own results, which stay in place until the next
  // Start or hand-over, and both of those reset the model.
  model_->SetResults(&search_->Found());
  open_->setEnabled(!search_->Found().empty());
  Say(search_->Found().empty() ? ToQString(msg::LibraryNothingFound[lang_])
                               : ToQString(msg::LibraryFound[lang_]) + QString::number(search_->Found().size()));
}

void TLibraryWindow::OpenInTable() {
  // A disabled button also stops a second hand-over, because the button is disabled after the
  // first one.
  if (search_->Running() || search_->Found().empty() || !open_->isEnabled() || !env_.open) return;
  // The results go to the table rather than being copied: a million of
  // them are held once. The list here lets them go with them.
  const size_t count = search_->Found().size();
  // If the table refuses the results, nothing changes: they stay listed here and the button stays
  // enabled.
  if (!search_->HandOver(env_.open)) return;
  // The model is reset onto the now-empty results, so the view drops rows that have been moved
  // away.
  model_->SetResults(&search_->Found());
  open_->setEnabled(false);
  handedOver_ = count;
  SayHandedOver();
}

void TLibraryWindow::SayHandedOver() {
  Say(ToQString(msg::LibraryHandedOver[lang_]) + QString::number(handedOver_));
}

void TLibraryWindow::SetBusy(bool busy) {
  // Until the rows are counted, a bar that only says it is busy.
  busy_->setRange(0, 0);
  read_ = expected_ = 0;
  find_->setEnabled(!busy);
  cancel_->setEnabled(busy);
  busy_->setVisible(busy);
}

void TLibraryWindow::Say(const QString& text) { note_->setText(text); }

void TLibraryWindow::SetLanguage(TLang lang) {
  lang_ = lang;
  UpdateTexts();
}

void TLibraryWindow::UpdateTexts() {
  setWindowTitle(ToQString(msg::LibraryTitle[lang_]));
  lists_->setTabText(0, ToQString(msg::LibraryMeters[lang_]));
  lists_->setTabText(1, ToQString(msg::LibrarySites[lang_]));
  lists_->setTabText(2, ToQString(msg::LibraryDownloads[lang_]));
  // Each table takes its header texts from a list of text pairs, one entry per column, indexed by
  // language.
  const auto heads = [this](QTableWidget* t, const auto& texts) {
    QStringList h;
    for (const TTextPair& p : texts) h << ToQString(p[lang_]);
    t->setHorizontalHeaderLabels(h);
  };
  heads(meters_, msg::LibraryMeterColumns);
  heads(sites_, msg::LibrarySiteColumns);
  heads(downloads_, msg::LibraryDownloadColumns);
  logButton_->setText(ToQString(msg::LibraryDryingLog[lang_]));
  for (int i = 0; i < 7; ++i) labels_[i]->setText(ToQString(msg::LibraryFields[i][lang_]));
  for (QComboBox* box : {meter_, site_})
    if (box->count() > 0) box->setItemText(0, ToQString(msg::LibraryAny[lang_]));
  find_->setText(ToQString(msg::LibraryFind[lang_]));
  cancel_->setText(ToQString(msg::LibraryCancel[lang_]));
  open_->setText(ToQString(msg::LibraryOpenInTable[lang_]));
  model_->SetLanguage(lang_);
  // The line under the search follows as far as it can be told again.
  if (search_->Running() && expected_ > 0)
    ShowProgress(read_, expected_);
  else if (!search_->Running() && model_->rowCount() > 0)
    ShowFound();
  else if (!search_->Running() && handedOver_ > 0)
    SayHandedOver();
  else if (!problem_.isEmpty() && isVisible())
    Refresh();
}

}  // namespace tarn2
