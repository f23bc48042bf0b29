#pragma once
// A names cell takes of each edit what the meter can store: characters its
// code page has, up to 24 bytes. What is left out is told, not lost silently.
#include <QPointer>
#include <QValidator>
#include <functional>
#include <string>
#include <string_view>

#include "i18n/Lang.h"
#include "ui/StringGridModel.h"

class QLineEdit;

namespace tarn2 {

// One edit of a name fitted: old is the text before it, proposed the text
// after. Only what the edit inserted is cut or filtered, so that text
// already in the cell is never lost, whatever it holds.
struct TNameFit {
  std::u16string text;     // what the cell takes
  int cursor = 0;          // right after what was taken of the insert
  std::u16string dropped;  // characters the code page has no byte for, each once
  std::u16string cut;      // the end of the insert that did not fit
};
TNameFit FitNameEdit(std::u16string_view old, std::u16string_view proposed);

// The editor's lines under the grid after an edit that lost something.
std::u16string NameFitNote(const TNameFit& fit, TLang lang);

// The names grid's cell editor: each edit is fitted, and told when it lost
// something.
class TNameCellDelegate : public TLiveCommitDelegate {
 public:
  TNameCellDelegate(TStringGridModel* model, QObject* parent, std::function<void(const TNameFit&)> told);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;

 private:
  std::function<void(const TNameFit&)> told_;
};

}  // namespace tarn2
