#include "app/ResultCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <optional>
#include <string>

#include "app/ResultDocument.h"
#include "app/ResultsPane.h"
#include "archive/GridText.h"
#include "base/Utf.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "ui/StringGridView.h"

namespace tarn2 {

TResultCommands::TResultCommands(const TWindowParts& parts, QObject* parent) : QObject(parent), parts_(parts) {}

// The selected rows' results go, wherever the filter left them in the store.
void TResultCommands::Remove() {
  TResultsPane* results = parts_.results;
  const auto [top, bottom] = results->SelectedRows();
  // Row 0 is the header: a table without results has nothing to remove.
  if (!parts_.document->Held() || top < 1 || bottom < top) return;
  const size_t removed = parts_.document->Remove(results->Grad(), results->SelectedPlaces());
  // The result the box showed may be gone: show the one now at the top row.
  results->Reload(top);
  parts_.SetStatus(msg::ResultsDeleted[parts_.Lang()] + FromAscii(std::to_string(removed)));
}

// Undo delete: the results of the last deletion come back in their places,
// with their comments, and are highlighted on their tab.
void TResultCommands::UndoDelete() {
  const std::optional<TResultDocument::TRestored> restored = parts_.document->Undo();
  if (!restored) return;
  TResultsPane* results = parts_.results;
  if (results->Grad() != restored->grad)
    results->SetGrad(restored->grad);  // rebuilds the table
  else
    results->Refill();
  results->FitColumns();
  // The rows that show them now; the filter may have been changed since.
  results->SelectPlaces(restored->places);
  parts_.SetStatus(msg::ResultsRestored[parts_.Lang()] + FromAscii(std::to_string(restored->places.size())));
}

void TResultCommands::CopyTable() {
  const TStringGridView& grid = *parts_.results->Grid();
  CopyGridRows(grid.FixedRows(), grid.RowCount() - grid.FixedRows());
}

void TResultCommands::CopySelected() {
  const auto [top, bottom] = parts_.results->SelectedRows();
  if (bottom >= top) CopyGridRows(top, bottom - top + 1);
}

void TResultCommands::CopyGridRows(int first, int count) {
  QGuiApplication::clipboard()->setText(ToQString(GridRowsText(*parts_.results->Grid(), first, count)));
  parts_.SetStatus(msg::ResultsCopied[parts_.Lang()]);
}

}  // namespace tarn2
