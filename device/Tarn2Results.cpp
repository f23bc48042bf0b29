// The link's operations on what it holds: the results, the files, and the
// tables shown in grids. Each hands the work to the store or the tables and
// keeps the load counts in step.
#include "archive/MaterialTables.h"
#include "archive/ResultTable.h"
#include "device/Tarn2Base.h"

namespace tarn2 {

TArchDupStat TTarn2Base::RemoveDuplicates() { return fArchive.RemoveDuplicates(fLoadCtl.last_readed); }

void TTarn2Base::RemoveResults(int32_t Grad, int32_t Start, int32_t Count, bool /*FromDevice*/) {
  // Deletion is local only; the meter's archive is never changed.
  if (Start >= 0 && size_t(Start) >= fArchive.size()) return;
  fArchive.Cut(Grad, Start, Count);
  fLoadCtl.cnt_at_end = int32_t(fArchive.size());
}

TRemovedResults TTarn2Base::CutResultsAt(const std::vector<size_t>& places) {
  TRemovedResults removed = fArchive.CutAt(places);
  fLoadCtl.cnt_at_end = int32_t(fArchive.size());
  return removed;
}

bool TTarn2Base::RestoreResults(TRemovedResults&& removed) {
  if (!fArchive.Restore(std::move(removed))) return false;
  fLoadCtl.cnt_at_end = int32_t(fArchive.size());
  return true;
}

std::u16string TTarn2Base::GetComment(int32_t Grad, int32_t Index) {
  return fArchive.Comment(fArchive.FindOfKind(Grad, Index));
}

void TTarn2Base::SetComment(int32_t Grad, int32_t Index, const std::u16string& Text) {
  fArchive.SetComment(fArchive.FindOfKind(Grad, Index), Text);
}

void TTarn2Base::SaveToFile(const std::filesystem::path& FileName) { fArchive.Save(FileName, fDevInfo); }

bool TTarn2Base::LoadFromFile(const std::filesystem::path& FileName) { return !LoadResults(FileName); }

// A refused file leaves the store, the identity and the counts as they were.
std::optional<TError> TTarn2Base::LoadResults(const std::filesystem::path& FileName) {
  const int32_t before = int32_t(fArchive.size());
  int32_t count = 0;
  if (std::optional<TError> why = fArchive.Load(FileName, fDevInfo, count)) return why;
  fLoadCtl.cnt_at_start = before;
  fLoadCtl.cnt_at_end = int32_t(fArchive.size());
  fLoadCtl.last_readed = count;
  return std::nullopt;
}

void TTarn2Base::UpdateResultGrid(int32_t Grad, IStringGrid& Grid) {
  FillResultGrid(fArchive.Results(), Grad, fLang, Grid);
}

void TTarn2Base::UpdateNamesGrid(IStringGrid& Grid) { ShowNames(fMatNames, Grid); }

void TTarn2Base::ApplyNamesGrid(IStringGrid& Grid) {
  TakeNames(Grid, fMatNames);
  SendNamesWrite();
}

void TTarn2Base::ResetNamesGrid(IStringGrid& Grid) { ShowDefaultNames(fLang, Grid); }

void TTarn2Base::UpdateCoeffsGrid(int32_t Sensor, int32_t Group, IStringGrid& Grid) {
  ShowCoeffs(fMatCoeffs, fMatNames, Sensor, Group, fLang, Grid);
}

void TTarn2Base::ApplyCoeffsGrid(int32_t Sensor, int32_t Group, IStringGrid& Grid) {
  TakeCoeffs(Grid, Sensor, Group, fMatCoeffs);
}

void TTarn2Base::ResetCoeffsGrid() { ResetToFactory(fMatCoeffs); }

}  // namespace tarn2
