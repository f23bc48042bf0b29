#pragma once
// The report's preview: pages one under another at a zoom (100 % at the
// start), painted only when they come into view, with page navigation,
// find, page setup, printing and export. It speaks the window language
// and is switched with it.
#include <QMainWindow>
#include <QString>
#include <map>
#include <memory>

#include "i18n/Lang.h"
#include "printout/ReportDataSet.h"
#include "printout/ReportLayout.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace tarn2 {
class IDialogs;
}

namespace tarn2::report {

class TPagesView;

class TReportPreview : public QMainWindow {
  Q_OBJECT
 public:
  TReportPreview(TPreparedReport report, IDialogs& dialogs, TLang lang, QWidget* parent = nullptr);
  ~TReportPreview() override;

  void SetLanguage(TLang lang);

  const TPreparedReport& Report() const { return report_; }
  const TReportLayout& Layout() const { return layout_; }
  int CurrentPage() const;  // from 0
  void GoToPage(int page);
  double Zoom() const;  // 1 is 100 %
  void SetZoom(double zoom);

  enum class TFormat { Pdf, Bmp, Jpeg, Gif, Html, Text };
  // Exports under the name given (no overwrite question), with a progress
  // box for long reports; a failure is told in an error box.
  void Export(TFormat format, const QString& fileName);
  // Finds the text from the page after the last find; false says so in
  // the status bar.
  bool Find(const QString& text);
  // Prints every page on a printer set up by the print dialog.
  void PrintOn(QPrinter& printer);

 private:
  void ExportAsked(TFormat format);
  void PrintAsked();
  void PageSetupAsked();
  void UpdatePageControls();

  TPreparedReport report_;
  TReportLayout layout_;
  IDialogs& dialogs_;
  TLang lang_;
  std::unique_ptr<QPrinter> printer_;
  int64_t findFrom_ = 0;  // the record after the last one found

  QToolBar* bar_ = nullptr;
  QAction* print_ = nullptr;
  QAction* pageSetup_ = nullptr;
  QAction* export_ = nullptr;
  QMenu* exportMenu_ = nullptr;
  std::map<TFormat, QAction*> formats_;
  QAction* zoomIn_ = nullptr;
  QAction* zoomOut_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QAction* first_ = nullptr;
  QAction* prior_ = nullptr;
  QAction* next_ = nullptr;
  QAction* last_ = nullptr;
  QSpinBox* pageBox_ = nullptr;
  QLabel* pageCount_ = nullptr;
  QLineEdit* findEdit_ = nullptr;
  QAction* find_ = nullptr;
  QAction* close_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  TPagesView* pages_ = nullptr;
};

}  // namespace tarn2::report
