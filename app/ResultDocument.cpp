#include "app/ResultDocument.h"

#include "base/AtomicFile.h"
#include "base/Errors.h"

namespace tarn2 {

TResultDocument::TResultDocument(std::function<std::shared_ptr<ITarn2>()> makeLink, QObject* parent)
    : QObject(parent), makeLink_(std::move(makeLink)) {}

size_t TResultDocument::Count() const {
  // The store's true count: the link's 16-bit view wraps to 0 at 65,536
  // merged results.
  return DeviceLink ? DeviceLink->Store().size() : 0;
}

const std::vector<TArchResult>* TResultDocument::Results() const {
  return DeviceLink ? &DeviceLink->Store().Results() : nullptr;
}

std::shared_ptr<const TResultStore> TResultDocument::Store() const {
  if (!DeviceLink) return nullptr;
  return std::shared_ptr<const TResultStore>(DeviceLink, &DeviceLink->Store());
}

void TResultDocument::Adopt(std::shared_ptr<ITarn2> link) {
  emit AboutToChange();
  DeviceLink = std::move(link);
  ForgetFile();
  ForgetUndo();
  SetChanged(false);
}

void TResultDocument::Close() { Adopt(nullptr); }

void TResultDocument::AdoptResults(std::vector<TArchResult> results, const TTextPair& origin) {
  std::shared_ptr<ITarn2> link = makeLink_();
  link->Store() = std::move(results);
  Adopt(std::move(link));
  origin_ = origin;
  SetChanged(true);
}

TResultDocument::TOpened TResultDocument::Open(const QString& path, bool merge) {
  const std::shared_ptr<ITarn2> target = merge && DeviceLink ? DeviceLink : makeLink_();
  if (std::optional<TError> refused = target->LoadResults(TextPath(path.toStdString()))) return std::move(*refused);
  const bool merged = target == DeviceLink;
  if (merged) {
    // The file's results were appended; removing duplicates reorders them all.
    emit AboutToChange();
    ForgetUndo();
  } else {
    Adopt(target);
  }
  const TArchDupStat st = DeviceLink->RemoveDuplicates();
  // A merge keeps the file the results came from first as the one Save
  // writes (none for a download): the merged-in file is never overwritten
  // with both. What it brought is not saved anywhere yet.
  if (!merged) fileName_ = path;
  // Comments joined from copies are on no disk yet either.
  if ((merged && st.New > 0) || st.Joined > 0) changed_ = true;
  emit TitleChanged();
  return st;
}

void TResultDocument::Save(const QString& path) {
  DeviceLink->SaveToFile(TextPath(path.toStdString()));
  fileName_ = path;
  origin_.reset();
  SetChanged(false);
}

TArchDupStat TResultDocument::DownloadEnded() {
  emit AboutToChange();  // removing duplicates reorders the results
  ForgetUndo();
  const TArchDupStat st = DeviceLink->RemoveDuplicates();
  emit TitleChanged();  // the meter's identity has arrived with them
  return st;
}

size_t TResultDocument::Remove(int32_t grad, const std::vector<size_t>& places) {
  if (!DeviceLink) return 0;
  emit AboutToChange();
  undo_ = TUndoDelete{DeviceLink->CutResultsAt(places), grad};
  const size_t removed = undo_->removed.entries.size();
  if (removed == 0) undo_.reset();
  emit UndoChanged(undo_.has_value());
  if (removed > 0) SetChanged(true);
  return removed;
}

std::optional<TResultDocument::TRestored> TResultDocument::Undo() {
  if (!undo_ || !DeviceLink) return std::nullopt;
  TUndoDelete undo = std::move(*undo_);
  ForgetUndo();
  TRestored restored{undo.grad, {}};
  for (const auto& e : undo.removed.entries) restored.places.push_back(e.first);
  emit AboutToChange();
  if (!DeviceLink->RestoreResults(std::move(undo.removed))) return std::nullopt;
  SetChanged(true);
  return restored;
}

void TResultDocument::ForgetUndo() {
  undo_.reset();
  emit UndoChanged(false);
}

std::u16string TResultDocument::Comment(size_t place) const {
  return DeviceLink ? DeviceLink->Store().Comment(place) : std::u16string();
}

void TResultDocument::SetComment(size_t place, const std::u16string& text) {
  if (!DeviceLink || place >= DeviceLink->Store().size() || DeviceLink->Store().Comment(place) == text) return;
  DeviceLink->Store().SetComment(place, text);
  SetChanged(true);
}

void TResultDocument::ForgetFile() {
  fileName_.clear();
  origin_.reset();
  emit TitleChanged();
}

void TResultDocument::SetChanged(bool changed) {
  changed_ = changed;
  emit TitleChanged();
}

}  // namespace tarn2
