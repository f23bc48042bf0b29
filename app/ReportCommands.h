#pragma once
// The printed report of the moisture results: the two commands, the report
// made from the results the table shows, and its preview.
#include <QObject>
#include <QPointer>
#include <cstdint>

#include "app/WindowParts.h"
#include "ui/ReportPreview.h"

namespace tarn2 {

class TReportCommands : public QObject {
  Q_OBJECT
 public:
  TReportCommands(const TWindowParts& parts, QObject* parent);
  ~TReportCommands() override;

  void Report();     // the whole table, or the block selected when the user says so
  void ReportSel();  // the block selected
  void SetLanguage(TLang lang);
  // The report last made, while its preview is open.
  report::TReportPreview* Preview() const { return reportPreview_; }

 private:
  void RunReport(int32_t FirstLine, int32_t LinesTotal);

  const TWindowParts& parts_;
  QPointer<report::TReportPreview> reportPreview_;  // the last one shown, while open
};

}  // namespace tarn2
