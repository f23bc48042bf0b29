#pragma once
// The printed report of the moisture results: the two commands, the
// details asked for before each report, the report made from the results
// the table shows, and its preview.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/WindowParts.h"
#include "ui/ReportPreview.h"

namespace tarn2 {

class TDryingGoals;
struct TReportDetails;

class TReportCommands : public QObject {
  Q_OBJECT
 public:
  TReportCommands(const TWindowParts& parts, QObject* parent);
  ~TReportCommands() override;

  void Report();     // the whole table, or the block selected when the user says so
  void ReportSel();  // the block selected
  void SetLanguage(TLang lang);
  // With goals the report may end in their summary.
  void SetGoals(std::shared_ptr<const TDryingGoals> goals) { goals_ = std::move(goals); }
  // The report last made, while its preview is open.
  report::TReportPreview* Preview() const { return reportPreview_; }

 private:
  void RunReport(int32_t FirstLine, int32_t LinesTotal);
  // The details as the user confirms them, kept for the next report; false
  // when the report is cancelled.
  bool AskDetails(TReportDetails& details);
  std::filesystem::path DetailsFile() const;

  const TWindowParts& parts_;
  std::shared_ptr<const TDryingGoals> goals_;
  QPointer<report::TReportPreview> reportPreview_;  // the last one shown, while open
};

}  // namespace tarn2
