/*
 * Shows a prepared report as a scrolling column of pages and drives printing, export and search
 * from one tool bar. TReportPreview owns the report and its layout. TPagesView, a child of the
 * scroll area, holds references to both and renders only the pages in view, through RenderPage,
 * into a small most-recently-used cache that is emptied whenever the zoom changes. Zoom, page
 * arrows, the page box and find all move the vertical scroll bar, and UpdatePageControls brings
 * the page box and arrows back in step. SetLanguage sets every caption once per language.
 */
#include "ui/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <list>

#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "report/ReportPainter.h"
#include "ui/Dialogs.h"

namespace tarn2::report {

using namespace geometry;

namespace {

constexpr int kGap = 12;  // between pages, in pixels
// Must stay ascending: the + and − handlers scan it in order to find the next step.
constexpr double kZooms[] = {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 4.0};
// At most this many rendered page images are kept; the one painted longest ago is dropped first.
constexpr int kCachedPages = 8;

struct TFormatInfo {
  TReportPreview::TFormat format;
  const char* filter;
  const char* suffix;
};
// SetLanguage names the menu items by position in this array through msg::PreviewExportFormats, so
// the order here must follow that table. Text has no fixed filter because its filter text is in
// the user's language.
constexpr TFormatInfo kFormats[] = {
    {TReportPreview::TFormat::Pdf, "PDF (*.pdf)", "pdf"},     {TReportPreview::TFormat::Bmp, "BMP (*.bmp)", "bmp"},
    {TReportPreview::TFormat::Jpeg, "JPEG (*.jpg)", "jpg"},   {TReportPreview::TFormat::Gif, "GIF (*.gif)", "gif"},
    {TReportPreview::TFormat::Html, "HTML (*.html)", "html"}, {TReportPreview::TFormat::Text, nullptr, "txt"},
};

}  // namespace

// The pages one under another; only the pages in view are painted, each
// from a small cache of rendered pages.
class TPagesView : public QWidget {
 public:
  // Keeps references, not copies: the preview's own members must outlive this view.
  TPagesView(const TPreparedReport& report, const TReportLayout& layout, QWidget* parent)
      : QWidget(parent), report_(report), layout_(layout) {
    // paintEvent fills the whole exposed rectangle itself.
    setAutoFillBackground(false);
    Resize();
  }

  // Changed only through SetZoom, which calls Resize so that the size and the cache follow it.
  double zoom = 1.0;
  // The cell found last: its record and column, or none.
  int64_t foundRecord = -1;
  int foundColumn = -1;

  // Pixels per inch at the current zoom: at 96 logical dpi and zoom 1.5, pages are drawn at 144
  // dpi.
  double Dpi() const { return logicalDpiY() * zoom; }
  // Millimetres to pixels: a 254 mm edge at 144 dpi gives 10 × 144 = 1440 pixels.
  QSize PageSize() const { return {qRound(kPageWidth / 25.4 * Dpi()), qRound(kPageHeight / 25.4 * Dpi())}; }
  // Pages are stacked with one gap above each: with pages 1000 high, page 2 starts at 12 + 2 ×
  // 1012 = 2036.
  int PageTop(int page) const { return kGap + page * (PageSize().height() + kGap); }
  // Shifting by half a gap splits the gap between pages at its middle. With pitch 1012, y = 1018
  // gives (1018 − 6) / 1012 = page 1, and y = 1017 gives page 0. The clamp maps positions past the
  // end to the last page.
  int PageAt(int y) const {
    return std::clamp((y - kGap / 2) / (PageSize().height() + kGap), 0, layout_.PageCount() - 1);
  }
  // The cached images were rendered at the old dpi. The fixed height covers every page, so the
  // scroll area's range follows the zoom.
  void Resize() {
    cache_.clear();
    const QSize page = PageSize();
    setFixedSize(page.width() + 2 * kGap, kGap + layout_.PageCount() * (page.height() + kGap));
    update();
  }

 protected:
  // Painting starts at the page under the exposed top and stops at the first page below the
  // exposed bottom, so its cost depends on the view, not on the report's length.
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.fillRect(e->rect(), palette().color(QPalette::Dark));
    const QSize size = PageSize();
    for (int page = PageAt(e->rect().top()); page < layout_.PageCount(); ++page) {
      const QRect at(kGap, PageTop(page), size.width(), size.height());
      if (at.top() > e->rect().bottom()) break;
      if (!at.intersects(e->rect())) continue;
      p.drawImage(at.topLeft(), Page(page));
      // The highlight is drawn over the cached image, not into it, so moving it needs only
      // update(). The cell's millimetre rectangle scales by the same pixels per millimetre as the
      // page.
      if (foundRecord >= 0 && layout_.PageOfRecord(foundRecord) == page) {
        const TPageBands bands = layout_.Page(page);
        const TMmRect cell =
            layout_.ColumnCell(TReportLayout::DataBand(bands, int(foundRecord - bands.firstRecord)), foundColumn);
        const double k = Dpi() / 25.4;
        p.fillRect(QRectF(at.left() + cell.x * k, at.top() + cell.y * k, cell.w * k, cell.h * k),
                   QColor(255, 200, 0, 90));
      }
    }
  }

 private:
  // On a hit, splice moves the entry to the front without copying, and the reference stays valid.
  // On a miss, the page is rendered at the current dpi and put in front, and the oldest entry
  // beyond eight is dropped.
  const QImage& Page(int page) {
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
      if (it->first == page) {
        cache_.splice(cache_.begin(), cache_, it);
        return cache_.front().second;
      }
    }
    cache_.emplace_front(page, RenderPage(report_, layout_, page, Dpi()));
    if (cache_.size() > kCachedPages) cache_.pop_back();
    return cache_.front().second;
  }

  const TPreparedReport& report_;
  const TReportLayout& layout_;
  std::list<std::pair<int, QImage>> cache_;
};

// layout_ is computed from report_ after the move; this works because report_ is declared before
// layout_.
TReportPreview::TReportPreview(TPreparedReport report, IDialogs& dialogs, TLang lang, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      report_(std::move(report)),
      layout_(LayoutOf(report_)),
      dialogs_(dialogs),
      lang_(lang) {
  setObjectName(QStringLiteral("ReportPreview"));
  // The window deletes itself when closed, the Close action included, so an opener must not use
  // the pointer after that.
  setAttribute(Qt::WA_DeleteOnClose);
  // Room for the whole tool bar; whoever opens it fits it to the screen.
  resize(1000, 820);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("PreviewPages"));
  scroll_->setAlignment(Qt::AlignHCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  pages_ = new TPagesView(report_, layout_, scroll_);
  scroll_->setWidget(pages_);
  setCentralWidget(scroll_);
  // This keeps the page box and arrows right when the user scrolls by hand.
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdatePageControls(); });

  bar_ = addToolBar(QStringLiteral("PreviewBar"));
  bar_->setObjectName(QStringLiteral("PreviewBar"));
  bar_->setMovable(false);
  // Commands by their names, page arrows by their icons.
  bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Texts start empty; SetLanguage at the end of the constructor sets them all.
  print_ = bar_->addAction(QString(), this, [this] { PrintAsked(); });
  print_->setShortcut(QKeySequence::Print);
  pageSetup_ = bar_->addAction(QString(), this, [this] { PageSetupAsked(); });
  exportMenu_ = new QMenu(this);
  for (const TFormatInfo& f : kFormats) {
    QAction* a = exportMenu_->addAction(QString(), this, [this, format = f.format] { ExportAsked(format); });
    a->setObjectName(QStringLiteral("Export") + QLatin1String(f.suffix));
    // formats_ gives SetLanguage and ExportAsked the menu item of each format.
    formats_[f.format] = a;
  }
  export_ = bar_->addAction(QString());
  export_->setMenu(exportMenu_);
  // The export action has no handler of its own, so any click on its button opens the menu.
  if (auto* b = qobject_cast<QToolButton*>(bar_->widgetForAction(export_))) b->setPopupMode(QToolButton::InstantPopup);
  bar_->addSeparator();

  // Goes to the largest step below the current zoom; the tolerance makes an exact 0.75 go to 0.5.
  // From 1.3 it goes to 1.0. Below 0.25 it goes to 0.25.
  zoomOut_ = bar_->addAction(QStringLiteral("−"), this, [this] {
    const double z = Zoom();
    double to = kZooms[0];
    for (double k : kZooms)
      if (k < z - 1e-9) to = k;
    SetZoom(to);
  });
  zoomOut_->setShortcut(QKeySequence::ZoomOut);
  zoomBox_ = new QComboBox(this);
  zoomBox_->setObjectName(QStringLiteral("PreviewZoom"));
  zoomBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  zoomBox_->setMinimumContentsLength(6);
  for (double k : kZooms) zoomBox_->addItem(QString::number(qRound(k * 100)) + QLatin1Char('%'), k);
  // The negative values mark the fitted zooms, which the activated handler works out from the
  // viewport.
  zoomBox_->addItem(QString(), -1.0);  // page width
  zoomBox_->addItem(QString(), -2.0);  // whole page
  connect(zoomBox_, &QComboBox::activated, this, [this](int i) {
    const double k = zoomBox_->itemData(i).toDouble();
    // The viewport less a gap on each side: a viewport 812 wide leaves 788 pixels. A page 800
    // pixels wide at 100 % then fits at zoom 0.985.
    const double viewW = scroll_->viewport()->width() - 2 * kGap, viewH = scroll_->viewport()->height() - 2 * kGap;
    const double dpi = logicalDpiY();
    if (k == -1.0)
      SetZoom(viewW / (kPageWidth / 25.4 * dpi));
    else if (k == -2.0)
      SetZoom(std::min(viewW / (kPageWidth / 25.4 * dpi), viewH / (kPageHeight / 25.4 * dpi)));
    else
      SetZoom(k);
  });
  bar_->addWidget(zoomBox_);
  // Goes to the first step above the current zoom; at 4.0 or more nothing changes.
  zoomIn_ = bar_->addAction(QStringLiteral("+"), this, [this] {
    const double z = Zoom();
    for (double k : kZooms)
      if (k > z + 1e-9) return SetZoom(k);
  });
  zoomIn_->setShortcut(QKeySequence::ZoomIn);
  bar_->addSeparator();

  const auto nav = [&](QStyle::StandardPixmap icon, auto go) {
    QAction* a = bar_->addAction(style()->standardIcon(icon), QString(), this, go);
    return a;
  };
  first_ = nav(QStyle::SP_MediaSkipBackward, [this] { GoToPage(0); });
  prior_ = nav(QStyle::SP_MediaSeekBackward, [this] { GoToPage(CurrentPage() - 1); });
  pageBox_ = new QSpinBox(this);
  pageBox_->setObjectName(QStringLiteral("PreviewPage"));
  pageBox_->setRange(1, layout_.PageCount());
  // valueChanged comes only when editing ends, so typing 12 does not jump to page 1 first.
  pageBox_->setKeyboardTracking(false);
  connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) {
    if (v - 1 != CurrentPage()) GoToPage(v - 1);
  });
  bar_->addWidget(pageBox_);
  pageCount_ = new QLabel(this);
  bar_->addWidget(pageCount_);
  next_ = nav(QStyle::SP_MediaSeekForward, [this] { GoToPage(CurrentPage() + 1); });
  last_ = nav(QStyle::SP_MediaSkipForward, [this] { GoToPage(layout_.PageCount() - 1); });
  bar_->addSeparator();

  findEdit_ = new QLineEdit(this);
  findEdit_->setObjectName(QStringLiteral("PreviewFindText"));
  findEdit_->setMaximumWidth(160);
  bar_->addWidget(findEdit_);
  find_ = bar_->addAction(QString(), this, [this] { Find(findEdit_->text()); });
  // Enter in the edit runs the same search as the button.
  connect(findEdit_, &QLineEdit::returnPressed, find_, &QAction::trigger);
  bar_->addSeparator();
  close_ = bar_->addAction(QString(), this, &QWidget::close);
  close_->setShortcut(QKeySequence(Qt::Key_Escape));

  // Creates the status bar now, so Find always has one to write to.
  statusBar();
  // SetLanguage must run before SetZoom: SetZoom calls UpdatePageControls, which uses lang_.
  // SetZoom(1.0) also selects the 100% item.
  SetLanguage(lang);
  SetZoom(1.0);
}

// Defined here, where QPrinter is a complete type, for the unique_ptr's deleter.
TReportPreview::~TReportPreview() = default;

void TReportPreview::SetLanguage(TLang lang) {
  lang_ = lang;
  setWindowTitle(ToQString(msg::PreviewCaption[lang]));
  print_->setText(ToQString(msg::PreviewPrint[lang]));
  pageSetup_->setText(ToQString(msg::PreviewPageSetup[lang]));
  export_->setText(ToQString(msg::PreviewExport[lang]));
  for (size_t i = 0; i < std::size(kFormats); ++i)
    formats_[kFormats[i].format]->setText(ToQString(msg::PreviewExportFormats[i][lang]));
  zoomIn_->setToolTip(ToQString(msg::PreviewZoomIn[lang]));
  zoomOut_->setToolTip(ToQString(msg::PreviewZoomOut[lang]));
  // The last two items are the fitted zooms added in the constructor.
  zoomBox_->setItemText(zoomBox_->count() - 2, ToQString(msg::PreviewPageWidth[lang]));
  zoomBox_->setItemText(zoomBox_->count() - 1, ToQString(msg::PreviewWholePage[lang]));
  first_->setToolTip(ToQString(msg::PreviewFirst[lang]));
  prior_->setToolTip(ToQString(msg::PreviewPrior[lang]));
  next_->setToolTip(ToQString(msg::PreviewNext[lang]));
  last_->setToolTip(ToQString(msg::PreviewLast[lang]));
  find_->setText(ToQString(msg::PreviewFind[lang]));
  close_->setText(ToQString(msg::PreviewClose[lang]));
  UpdatePageControls();
}

int TReportPreview::CurrentPage() const {
  // The page under the middle of the view.
  const int middle = scroll_->verticalScrollBar()->value() + scroll_->viewport()->height() / 2;
  return pages_->PageAt(std::min(middle, pages_->PageTop(pages_->PageAt(middle)) + pages_->PageSize().height()));
}

void TReportPreview::GoToPage(int page) {
  // Callers may pass −1 or PageCount; the clamp keeps them in range.
  page = std::clamp(page, 0, layout_.PageCount() - 1);
  // The scroll bar clamps to its maximum, so the last pages may stop short of the top.
  scroll_->verticalScrollBar()->setValue(pages_->PageTop(page) - kGap);
  // Called directly because setValue emits nothing when the value does not change.
  UpdatePageControls();
}

double TReportPreview::Zoom() const { return pages_->zoom; }

void TReportPreview::SetZoom(double zoom) {
  // Taken before the resize, so the same page stays in view after the height changes.
  const int page = CurrentPage();
  pages_->zoom = std::clamp(zoom, 0.1, 8.0);
  pages_->Resize();
  GoToPage(page);
  const int percent = qRound(pages_->zoom * 100);
  // Picks the list item whose text matches, e.g. zoom 0.5 gives "50%".
  const int at = zoomBox_->findText(QString::number(percent) + QLatin1Char('%'));
  if (at >= 0)
    zoomBox_->setCurrentIndex(at);
  else
    zoomBox_->setEditText(QString::number(percent) + QLatin1Char('%'));
}

void TReportPreview::UpdatePageControls() {
  // Returns early for calls made before the constructor has created these widgets.
  if (!pageBox_ || !pageCount_) return;
  const int page = CurrentPage();
  // Without the blocker, setValue would call back into GoToPage through valueChanged.
  const QSignalBlocker block(pageBox_);
  pageBox_->setValue(page + 1);
  pageCount_->setText(ToQString(msg::PreviewPageOf[lang_]) + QString::number(layout_.PageCount()) + QLatin1Char(' '));
  first_->setEnabled(page > 0);
  prior_->setEnabled(page > 0);
  next_->setEnabled(page + 1 < layout_.PageCount());
  last_->setEnabled(page + 1 < layout_.PageCount());
}

bool TReportPreview::Find(const QString& text) {
  // An empty report makes n zero, the loop never runs, and no modulo by zero happens.
  if (text.isEmpty()) return false;
  const int64_t n = int64_t(report_.rows.size());
  for (int64_t k = 0; k < n; ++k) {
    // Wraps around after the last record: with 10 rows and findFrom_ 10, the scan starts at record
    // 0. Within a record, columns are checked left to right, and the first match wins.
    const int64_t record = (findFrom_ + k) % n;
    for (int c = 0; c < layout_.Columns(); ++c) {
      if (ToQString(CellText(report_, record, c)).contains(text, Qt::CaseInsensitive)) {
        findFrom_ = record + 1;
        pages_->foundRecord = record;
        pages_->foundColumn = c;
        pages_->update();
        const int page = layout_.PageOfRecord(record);
        GoToPage(page);
        // The found row in view, not only its page.
        const TPageBands bands = layout_.Page(page);
        const double k = pages_->Dpi() / 25.4;
        // GoToPage shows only the page's top; this scrolls the found row's band into view.
        const TMmRect band = TReportLayout::DataBand(bands, int(record - bands.firstRecord));
        scroll_->ensureVisible(kGap + int(band.x * k), pages_->PageTop(page) + int(band.y * k), 0,
                               int(band.h * k) + 2 * kGap);
        UpdatePageControls();
        statusBar()->clearMessage();
        return true;
      }
    }
  }
  // findFrom_ is kept, so the next search starts from the same place.
  pages_->foundRecord = -1;
  pages_->update();
  statusBar()->showMessage(ToQString(msg::PreviewNotFound[lang_]) + text);
  return false;
}

void TReportPreview::Export(TFormat format, const QString& fileName) {
  std::unique_ptr<QProgressDialog> box;
  // A one-page export gets no box; a longer one shows its box only after 500 ms.
  if (layout_.PageCount() > 1) {
    box = std::make_unique<QProgressDialog>(ToQString(msg::PreviewExporting[lang_]),
                                            ToQString(msg::PreviewCancel[lang_]), 0, layout_.PageCount(), this);
    box->setWindowModality(Qt::WindowModal);
    box->setMinimumDuration(500);
  }
  // Returning false stops the export. processEvents lets the box repaint and take the Cancel
  // click.
  const TPageProgress progress = [&box](int done, int) {
    if (!box) return true;
    box->setValue(done);
    QApplication::processEvents();
    return !box->wasCanceled();
  };
  try {
    switch (format) {
      case TFormat::Pdf: ExportPdf(fileName, report_, layout_, progress); break;
      case TFormat::Bmp: ExportImages(fileName, QStringLiteral("bmp"), report_, layout_, progress); break;
      case TFormat::Jpeg: ExportImages(fileName, QStringLiteral("jpeg"), report_, layout_, progress); break;
      case TFormat::Gif: ExportImages(fileName, QStringLiteral("gif"), report_, layout_, progress); break;
      case TFormat::Html: ExportText(fileName, true, report_, layout_, progress); break;
      case TFormat::Text: ExportText(fileName, false, report_, layout_, progress); break;
    }
  } catch (const EInOutError& e) {
    dialogs_.Error(this, ToQString(msg::PreviewExportFailed[lang_]) + fileName + QStringLiteral(": ") +
                             ToQString(FileErrorText(e.Error, lang_)));
  }
}

void TReportPreview::ExportAsked(TFormat format) {
  // Each TFormat value has an entry in kFormats, so info is never the end iterator.
  const auto info =
      std::find_if(std::begin(kFormats), std::end(kFormats), [&](const TFormatInfo& f) { return f.format == format; });
  // Plain text is the one type the user's language names.
  const QString filter =
      info->filter ? QString::fromLatin1(info->filter) : ToQString(msg::PreviewTextFilter[lang_]);
  QString name = dialogs_.SaveFileName(this, formats_[format]->text(), QString(), filter);
  if (name.isEmpty()) return;
  // A name typed without a suffix gets the format's suffix: "report" becomes "report.pdf".
  if (QFileInfo(name).suffix().isEmpty()) name += QLatin1Char('.') + QLatin1String(info->suffix);
  Export(format, name);
}

void TReportPreview::PrintOn(QPrinter& printer) {
  QPainter p(&printer);
  const double dpi = printer.resolution();
  // The pages the print dialog names (from 1), or all of them.
  const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
  // Zero means the dialog set no range. Asking for pages 2–5 of 3 prints indexes 1 to 2.
  const int to = printer.toPage() > 0 ? std::min(printer.toPage(), layout_.PageCount()) - 1 : layout_.PageCount() - 1;
  for (int page = from; page <= to; ++page) {
    // A new sheet is started between pages, never before the first.
    if (page > from) printer.newPage();
    PaintPage(p, report_, layout_, page, dpi);
  }
}

void TReportPreview::PrintAsked() {
  // The printer is made once and kept, so choices from page setup and earlier prints carry over.
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setPageSize(QPageSize(QPageSize::A4));
  }
  // Painting coordinates then start at the paper's edge, not at the printable area's.
  printer_->setFullPage(true);
  QPrintDialog dialog(printer_.get(), this);
  // The dialog's page range is limited to the report's pages.
  dialog.setMinMax(1, layout_.PageCount());
  if (dialog.exec() == QDialog::Accepted) PrintOn(*printer_);
}

void TReportPreview::PageSetupAsked() {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setPageSize(QPageSize(QPageSize::A4));
  }
  QPageSetupDialog dialog(printer_.get(), this);
  dialog.exec();
}

}  // namespace tarn2::report
