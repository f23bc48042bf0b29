#pragma once
// What the report tells besides the results, asked for before each report:
// the object or site, the customer, the operator, notes, and whether the
// comments column and the goal summary are printed.
#include <QDialog>

#include "i18n/Lang.h"
#include "printout/ReportDetails.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace tarn2 {

class TReportDetailsDialog : public QDialog {
  Q_OBJECT
 public:
  // haveGoals: without goals there is no summary to choose.
  TReportDetailsDialog(const TReportDetails& details, bool haveGoals, TLang lang, QWidget* parent);

  // The details as the dialog holds them now.
  TReportDetails Details() const;

 private:
  QLineEdit* object_;
  QLineEdit* customer_;
  QLineEdit* operator_;
  QPlainTextEdit* notes_;
  QCheckBox* comments_;
  QCheckBox* summary_;
  bool summaryChosen_;  // kept as it was while there are no goals to sum up
  bool haveGoals_;
};

}  // namespace tarn2
