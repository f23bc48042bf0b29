/*
 * Keeps the drying goals held in a file in the data folder. Load reads them, Edit runs the goals
 * dialog and writes what it accepts, and Take publishes the result as a shared const set and emits
 * GoalsChanged. The problems found in the last read are kept and shown in the dialog, and they are
 * cleared only after a successful save. A missing file reads as no goals and leaves the current
 * set as it was.
 */
#include "app/GoalCommands.h"

#include <QMainWindow>
#include <algorithm>

#include "app/GoalsDialog.h"
#include "app/MainFormEnv.h"
#include "app/ResultDocument.h"
#include "app/WindowSettings.h"
#include "archive/MaterialNames.h"
#include "archive/ResultFilter.h"
#include "base/Cp1251.h"
#include "base/Errors.h"
#include "i18n/GoalTexts.h"
#include "i18n/GoalWindowTexts.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"

namespace tarn2 {

namespace {

// The names a goal may be for: those of the results held, then the meter's
// own, each once.
std::vector<std::u16string> OfferedMaterials(const std::vector<TArchResult>* results, const TMatNames& meterNames) {
  // Null results give an empty list even when the meter has names. Example: results with A and B,
  // meter entries B, empty and C, give A, B, C.
  std::vector<std::u16string> names;
  if (!results) return names;
  names = MaterialsPresent(*results);
  for (int i = 0; i < TMatNames::kEntries; ++i) {
    std::u16string name = FromCp1251(meterNames.EntryText(i));
    // Empty entries and names already offered by the results are skipped, so each name appears
    // once.
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

TGoalCommands::TGoalCommands(const TWindowParts& parts, QObject* parent) : QObject(parent), parts_(parts) {}

std::filesystem::path TGoalCommands::File() const { return parts_.settings->DataFolder() / kGoalsFileName; }

void TGoalCommands::Load() {
  TGoalsRead read;
  try {
    read = LoadGoals(File());
  } catch (const EInOutError& e) {
    // A missing file is not reported; any other read failure goes to the status line.
    if (e.Error.Kind != TFailure::NotFound)
      parts_.SetStatus(msg::GoalsFileUnreadable[parts_.Lang()] + FileErrorText(e.Error, parts_.Lang()));
    return;
  }
  // Problems are replaced only by a successful read, so a failed read keeps the list from the
  // earlier read.
  problems_ = std::move(read.Problems);
  if (!problems_.empty())
    parts_.SetStatus(msg::GoalsFileBad[parts_.Lang()] + GoalProblemText(problems_.front(), parts_.Lang()));
  Take(std::move(read.Goals));
}

void TGoalCommands::Edit() {
  const TLang lang = parts_.Lang();
  // The results come from the document; the names table is the meter's,
  // held by the link beside the results.
  const std::shared_ptr<ITarn2>& meter = parts_.Link();
  // With no goals yet, the dialog starts from an empty set.
  TGoalsDialog dialog(goals_ ? *goals_ : TDryingGoals{},
                      OfferedMaterials(parts_.document->Results(), meter ? meter->MatNames() : TMatNames{}), problems_,
                      parts_.Dialogs(), lang, parts_.window);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    std::error_code ec;
    // The error code is ignored: if the folder cannot be made, SaveGoals throws and the catch
    // below reports it.
    std::filesystem::create_directories(File().parent_path(), ec);
    SaveGoals(File(), dialog.Goals());
  } catch (const EInOutError& e) {
    // Nothing changes: the goals judged by stay those of the file.
    parts_.Dialogs().Error(parts_.window,
                           ToQString(msg::GoalsNotSaved[lang]) + ToQString(FileErrorText(e.Error, lang)));
    return;
  }
  problems_.clear();
  Take(dialog.Goals());
  parts_.SetStatus(msg::GoalsSaved[lang]);
}

void TGoalCommands::Take(TDryingGoals goals) {
  // An empty set becomes null, so Goals() returning null means none.
  goals_ = goals.Empty() ? nullptr : std::make_shared<const TDryingGoals>(std::move(goals));
  emit GoalsChanged();
}

}  // namespace tarn2
