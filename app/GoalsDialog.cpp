/*
 * Edits drying goals in a three-column grid of material, lower bound and upper bound, with one row
 * per goal, or one blank row when there are none. Material cells are editable combo boxes that
 * offer the given names. Rows the file refused are listed above the grid. On OK, accept runs every
 * row through Read. Any fault is shown in an error box and the dialog stays open; otherwise the
 * parsed goals are stored and the dialog closes.
 */
#include "app/GoalsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/Utf.h"
#include "i18n/GoalTexts.h"
#include "i18n/GoalWindowTexts.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"
#include "ui/ScreenPlace.h"

namespace tarn2 {

namespace {

// A missing bound shows as an empty cell.
QString BoundText(const std::optional<double>& v) { return v ? QString::fromStdString(GoalNumber(*v)) : QString(); }

}  // namespace

TGoalsDialog::TGoalsDialog(const TDryingGoals& goals, const std::vector<std::u16string>& materials,
                           const std::vector<TGoalProblem>& problems, IDialogs& dialogs, TLang lang, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), lang_(lang), materials_(materials) {
  setObjectName(QStringLiteral("GoalsDialog"));
  setWindowTitle(ToQString(msg::GoalsDialogTitle[lang]));
  PlaceWhenShown(this);  // whole on a small screen
  auto* col = new QVBoxLayout(this);
  auto* hint = new QLabel(ToQString(msg::GoalsDialogHint[lang]), this);
  hint->setWordWrap(true);
  col->addWidget(hint);
  if (!problems.empty()) {
    QString text = ToQString(msg::GoalsFileRowsDropped[lang]);
    for (const TGoalProblem& p : problems) text += QLatin1Char('\n') + ToQString(GoalProblemText(p, lang));
    auto* dropped = new QLabel(text, this);
    dropped->setObjectName(QStringLiteral("GoalsFileProblems"));
    dropped->setWordWrap(true);
    col->addWidget(dropped);
  }
  // The grid starts with zero rows; AddRow appends each one.
  grid_ = new QTableWidget(0, 3, this);
  grid_->setObjectName(QStringLiteral("GoalsGrid"));
  QStringList headers;
  for (const TTextPair& h : msg::GoalsHeaders) headers << ToQString(h[lang]);
  grid_->setHorizontalHeaderLabels(headers);
  grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grid_->verticalHeader()->setVisible(false);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  col->addWidget(grid_, 1);
  for (const TDryingGoal& g : goals.All()) AddRow(ToQString(g.Material), BoundText(g.Min), BoundText(g.Max));
  // With no goals, one blank row gives the user a place to type.
  if (goals.Empty()) AddRow();

  auto* rowButtons = new QHBoxLayout;
  auto* add = new QPushButton(ToQString(msg::GoalsAddRow[lang]), this);
  add->setObjectName(QStringLiteral("GoalsAdd"));
  auto* remove = new QPushButton(ToQString(msg::GoalsRemoveRow[lang]), this);
  remove->setObjectName(QStringLiteral("GoalsRemove"));
  rowButtons->addWidget(add);
  rowButtons->addWidget(remove);
  rowButtons->addStretch(1);
  col->addLayout(rowButtons);
  connect(add, &QPushButton::clicked, this, [this] {
    AddRow();
    grid_->setCurrentCell(grid_->rowCount() - 1, 0);
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    // currentRow is -1 when no row is current, and then nothing is removed.
    if (grid_->currentRow() >= 0) grid_->removeRow(grid_->currentRow());
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  col->addWidget(buttons);
  resize(460, 360);
}

void TGoalsDialog::AddRow(const QString& material, const QString& from, const QString& to) {
  const int row = grid_->rowCount();
  grid_->insertRow(row);
  auto* name = new QComboBox(grid_);
  name->setEditable(true);
  // Typed text is not added to the list, but it is still read back through currentText.
  name->setInsertPolicy(QComboBox::NoInsert);
  for (const std::u16string& m : materials_) name->addItem(ToQString(m));
  // Adding items makes the first name current, so the goal's own material is set after them.
  name->setEditText(material);
  grid_->setCellWidget(row, 0, name);
  grid_->setItem(row, 1, new QTableWidgetItem(from));
  grid_->setItem(row, 2, new QTableWidgetItem(to));
}

QString TGoalsDialog::CellText(int row, int col) const {
  if (col == 0) {
    const auto* name = qobject_cast<const QComboBox*>(grid_->cellWidget(row, 0));
    // A row without its combo reads as an empty material.
    return name ? name->currentText().trimmed() : QString();
  }
  const QTableWidgetItem* item = grid_->item(row, col);
  return item ? item->text() : QString();
}

std::optional<std::u16string> TGoalsDialog::Read(TDryingGoals& goals) const {
  // The set is built from scratch on each call.
  goals.Clear();
  std::vector<std::u16string> faults;
  const auto bad = [&](int row, std::u16string why) {
    // Rows are numbered from one in messages, so grid row 0 is reported as row 1.
    faults.push_back(msg::GoalsGridRow[lang_] + FromAscii(std::to_string(row + 1)) + u": " + why);
  };
  // This list runs parallel to goals.All(), so a found goal's index leads back to its grid row.
  std::vector<int> rowOf;  // by goal as set: its row in the grid
  for (int row = 0; row < grid_->rowCount(); ++row) {
    const QString material = CellText(row, 0);
    const QString from = CellText(row, 1), to = CellText(row, 2);
    // Only wholly blank rows are skipped.
    if (material.isEmpty() && from.trimmed().isEmpty() && to.trimmed().isEmpty()) continue;
    TDryingGoal goal;
    goal.Material = material.toStdU16String();
    bool readable = true;
    // The lower bound is parsed first. The first fault ends the row, so each row gives at most one
    // message.
    for (const auto& [text, bound] : {std::pair{from, &goal.Min}, std::pair{to, &goal.Max}}) {
      // The user's locale may write a comma for the point.
      const QString number = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
      // For example, "12,5" is parsed as 12.5.
      if (const std::optional<TGoalFault> fault = ParseGoalBound(number.toStdString(), *bound)) {
        const TTextPair& why =
            *fault == TGoalFault::NotANumber ? msg::GoalsGridNotANumber : msg::GoalFaults[size_t(*fault)];
        bad(row, why[lang_] + text.trimmed().toStdU16String());
        readable = false;
        break;
      }
    }
    if (!readable) continue;
    // Example: rows B, A, B. After row 0, rowOf is [0]. A sorts first, so rowOf becomes [1,0]. The
    // second B is found at index 1, so the report names row 1.
    if (const TDryingGoal* first = goals.Find(goal.Material)) {
      const int firstRow = rowOf[size_t(first - goals.All().data())];
      bad(row, msg::GoalsGridDuplicate[lang_] + FromAscii(std::to_string(firstRow + 1)));
      continue;
    }
    // A goal is checked only after both bounds have been read and the material is known to be
    // unique.
    if (const std::optional<TGoalFault> fault = CheckGoal(goal)) {
      bad(row, msg::GoalFaults[size_t(*fault)][lang_]);
      continue;
    }
    goals.Set(goal);
    // Kept sorted by material: the row goes where its goal went.
    const size_t at = size_t(goals.Find(goal.Material) - goals.All().data());
    rowOf.insert(rowOf.begin() + std::ptrdiff_t(at), row);
  }
  // No faults: the goals are complete and nothing is returned.
  if (faults.empty()) return std::nullopt;
  // Every bad row at one OK, as many as a box can show.
  constexpr size_t kShown = 20;
  std::u16string text;
  // For example, with 23 faults the first 20 are joined by newlines, followed by a line counting
  // the 3 more.
  for (size_t i = 0; i < faults.size() && i < kShown; ++i) text += (i ? u"\n" : u"") + faults[i];
  if (faults.size() > kShown)
    (((text += u"\n") += msg::AndMore[lang_]) += FromAscii(std::to_string(faults.size() - kShown))) +=
        msg::AndMoreEnd[lang_];
  return text;
}

void TGoalsDialog::accept() {
  TDryingGoals goals;
  // Read fills a local set, so on faults the dialog's goals stay unchanged and the dialog stays
  // open.
  if (const std::optional<std::u16string> why = Read(goals)) {
    dialogs_.Error(this, ToQString(*why));
    return;
  }
  // The goals are replaced only on success, just before exec returns Accepted.
  goals_ = std::move(goals);
  QDialog::accept();
}

}  // namespace tarn2
