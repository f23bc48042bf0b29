#pragma once
// The result area of the main window: the filter bar, the two tabs, the
// result grid and the comment box under it. It knows which result each row
// shows, and it stores the comment box's text with its result before the
// rows change, whoever changes them.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/ResultPlaces.h"
#include "app/ShownRows.h"
#include "i18n/Lang.h"
#include "ui/CellLook.h"

class QPlainTextEdit;
class QSplitter;
class QTabBar;

namespace tarn2 {

class TDryingGoals;
class TResultDocument;
class TResultFilterBar;
class TStringGridView;

class TResultsPane : public QWidget {
  Q_OBJECT
 public:
  TResultsPane(TResultDocument& document, int commentHeight, QWidget* parent);
  ~TResultsPane() override;

  TStringGridView* Grid() const { return BasicGrid; }
  TResultFilterBar* FilterBar() const { return filter_; }
  int Grad() const;  // the kind on the selected tab
  void SetGrad(int grad);
  const TShownRows& Shown() const { return shown_; }
  // Top and Bottom grid rows of the selection; Bottom < Top when nothing is
  // selected (see SelectPlaces).
  std::pair<int, int> SelectedRows() const;
  // Store places of the selected rows' results.
  std::vector<size_t> SelectedPlaces() const;

  // The rows anew, as the filter lets them through; the box is detached
  // first, and edits nothing until a row is selected.
  void Refill();
  // Refill, fit, and the box showing, and editing, the result in grid row
  // `row` (clamped to the rows there are).
  void Reload(int row);
  // The tab's rows anew; the box keeps to the row last picked where it
  // exists. Also what the window runs when a download has ended.
  void TabControlTableChange();
  // Highlights a row and shows, for editing, its result's comment.
  void SelectRow(int row);
  // Highlights the rows that show these places, as far as the filter shows
  // them, when they are one block; when other rows lie between them, none,
  // with the first of them current. The first row when none is shown.
  void SelectPlaces(const std::vector<size_t>& places);
  // The row of a result, picked and scrolled to, when it is shown.
  void PickPlace(size_t place);
  // Before the results held change (the document says when): the box's
  // text is stored with its result, and the box edits nothing until a row
  // is selected again.
  void Detach();
  // Detach, and the box emptied: no rows are on screen.
  void Clear();
  // The box's typed text goes to its result now.
  void StoreComment();

  void FitColumns();
  // A burst of resizes needs one fit after it.
  void ScheduleFit();
  void SetLanguage(TLang lang);
  // Moisture results are judged by these goals: their humidity cells are
  // marked, and the filter offers the results outside them. None: no goals.
  void SetGoals(std::shared_ptr<const TDryingGoals> goals);
  // Where the results held were placed, read anew by ReadPlaces at the next
  // refill once PlacesChanged has said they may have changed.
  std::function<std::shared_ptr<const TResultPlaces>(uint16_t serial)> ReadPlaces;
  void PlacesChanged();
  const TResultPlaces* Places() const { return places_.get(); }
  // The "Объект" and "Точка" columns after the results' own.
  void SetPlaceColumns(bool shown);
  bool PlaceColumns() const { return placeColumns_; }
  // The comment box's height as the user left it; 0 while it is not laid out.
  int CommentHeight() const;
  void SetCommentHeight(int height);

 signals:
  void Refilled();  // the rows shown changed
  void TabChanged(int grad);
  void SelectionChanged();
  void ContextMenuRequested(const QPoint& global);
  void CommentHeightChanged(int height);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FilterChanged();
  void BasicGridSelectCell(int row);
  void ShowComment(int64_t place);
  // The store place of the result in grid row `row`; -1 for a row that shows none.
  int64_t RowPlace(int row) const;
  // The humidity cell of a judged moisture result stands out.
  std::optional<TCellLook> GoalLook(int col, int row) const;

  TResultDocument& document_;
  TShownRows shown_;  // the rows of the shown tab: which result each one is
  int32_t lastSelectRow = 0;
  // The result whose comment the comment box shows, and edits: its store place.
  int64_t commentPlace_ = -1;
  bool fitPending_ = false;
  // Nothing selected on purpose, until the user selects rows again.
  bool noneSelected_ = false;
  std::shared_ptr<const TDryingGoals> goals_;
  std::shared_ptr<const TResultPlaces> places_ = std::make_shared<TResultPlaces>();
  bool placesStale_ = true;
  bool placeColumns_ = false;

  TResultFilterBar* filter_ = nullptr;
  QTabBar* TabControlTable = nullptr;
  QSplitter* CommentSplitter = nullptr;  // the grid above the comment box
  TStringGridView* BasicGrid = nullptr;
  QPlainTextEdit* CommentMemo = nullptr;
};

}  // namespace tarn2
