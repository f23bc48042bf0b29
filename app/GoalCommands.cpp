#include "app/GoalCommands.h"

#include <QMainWindow>
#include <algorithm>

#include "app/GoalsDialog.h"
#include "app/MainFormEnv.h"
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
std::vector<std::u16string> OfferedMaterials(const std::shared_ptr<ITarn2>& link) {
  std::vector<std::u16string> names;
  if (!link) return names;
  names = MaterialsPresent(link->Store().Results());
  for (int i = 0; i < TMatNames::kEntries; ++i) {
    std::u16string name = FromCp1251(link->MatNames().EntryText(i));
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
    if (e.Error.Kind != TFailure::NotFound)
      parts_.SetStatus(msg::GoalsFileUnreadable[parts_.Lang()] + FileErrorText(e.Error, parts_.Lang()));
    return;
  }
  problems_ = std::move(read.Problems);
  if (!problems_.empty())
    parts_.SetStatus(msg::GoalsFileBad[parts_.Lang()] + GoalProblemText(problems_.front(), parts_.Lang()));
  Take(std::move(read.Goals));
}

void TGoalCommands::Edit() {
  const TLang lang = parts_.Lang();
  TGoalsDialog dialog(goals_ ? *goals_ : TDryingGoals{}, OfferedMaterials(parts_.Link()), problems_,
                      parts_.Dialogs(), lang, parts_.window);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    std::error_code ec;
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
  goals_ = goals.Empty() ? nullptr : std::make_shared<const TDryingGoals>(std::move(goals));
  emit GoalsChanged();
}

}  // namespace tarn2
