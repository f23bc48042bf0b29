/*
 * Builds the report details dialog from the details last kept. Three line edits and a notes box
 * are labelled from the message table, followed by check boxes for the comments column and the
 * goal summary, and a greyed note when there are no goals. Details reads every field back. The
 * goal summary comes from its box only when goals exist; otherwise the value passed in is returned
 * unchanged.
 */
#include "app/ReportDetailsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "i18n/ReportDetailsTexts.h"
#include "qt/QtText.h"
#include "ui/ScreenPlace.h"

namespace tarn2 {

namespace {

// A line edit filled with the text and given an object name, so it can be found by that name.
QLineEdit* Field(const std::u16string& text, const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(ToQString(text), parent);
  edit->setObjectName(QLatin1String(name));
  return edit;
}

}  // namespace

TReportDetailsDialog::TReportDetailsDialog(const TReportDetails& details, bool haveGoals, TLang lang, QWidget* parent)
    : QDialog(parent), summaryChosen_(details.GoalSummary), haveGoals_(haveGoals) {
  setObjectName(QStringLiteral("ReportDetailsDialog"));
  setWindowTitle(ToQString(msg::ReportDetailsTitle[lang]));
  PlaceWhenShown(this);  // whole on a small screen
  auto* col = new QVBoxLayout(this);
  auto* hint = new QLabel(ToQString(msg::ReportDetailsHint[lang]), this);
  hint->setWordWrap(true);
  col->addWidget(hint);

  auto* form = new QFormLayout;
  object_ = Field(details.Object, "ReportObject", this);
  customer_ = Field(details.Customer, "ReportCustomer", this);
  operator_ = Field(details.Operator, "ReportOperator", this);
  notes_ = new QPlainTextEdit(ToQString(details.Notes), this);
  notes_->setObjectName(QStringLiteral("ReportNotes"));
  // Tab moves on to the next field, as in the lines above.
  notes_->setTabChangesFocus(true);
  // The order must match msg::ReportDetailsFields indexes 0 to 3: object, customer, operator,
  // notes.
  QWidget* fields[4] = {object_, customer_, operator_, notes_};
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(ToQString(msg::ReportDetailsFields[i][lang]), this);
    // The buddy lets the label's shortcut move focus to its field.
    label->setBuddy(fields[i]);
    form->addRow(label, fields[i]);
  }
  // Stretch 1 gives the form the extra height, so the notes box grows with the dialog.
  col->addLayout(form, 1);

  comments_ = new QCheckBox(ToQString(msg::ReportDetailsComments[lang]), this);
  comments_->setObjectName(QStringLiteral("ReportComments"));
  comments_->setChecked(details.Comments);
  col->addWidget(comments_);
  summary_ = new QCheckBox(ToQString(msg::ReportDetailsGoalSummary[lang]), this);
  summary_->setObjectName(QStringLiteral("ReportGoalSummary"));
  // Without goals the box is unchecked and disabled whatever was saved; summaryChosen_ still holds
  // the saved choice.
  summary_->setChecked(haveGoals && details.GoalSummary);
  summary_->setEnabled(haveGoals);
  col->addWidget(summary_);
  // Only without goals is the note added, telling why the summary box is greyed.
  if (!haveGoals) {
    auto* none = new QLabel(ToQString(msg::ReportDetailsNoGoals[lang]), this);
    none->setObjectName(QStringLiteral("ReportNoGoals"));
    none->setWordWrap(true);
    none->setEnabled(false);
    col->addWidget(none);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  col->addWidget(buttons);
  resize(520, 420);
}

TReportDetails TReportDetailsDialog::Details() const {
  TReportDetails d;
  d.Object = object_->text().toStdU16String();
  d.Customer = customer_->text().toStdU16String();
  d.Operator = operator_->text().toStdU16String();
  d.Notes = notes_->toPlainText().toStdU16String();
  d.Comments = comments_->isChecked();
  // Without goals the box is greyed and unchecked: the choice made when
  // there were goals stays for when there are again.
  d.GoalSummary = haveGoals_ ? summary_->isChecked() : summaryChosen_;
  return d;
}

}  // namespace tarn2
