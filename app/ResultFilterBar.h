#pragma once
// The filter above the result table: material, sensor, a date range and a
// text looked for in the comments, with a button that clears them all.
#include <QDate>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/ResultFilter.h"
#include "i18n/Lang.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QTimer;

namespace tarn2 {

class TResultFilterBar : public QWidget {
  Q_OBJECT
 public:
  explicit TResultFilterBar(QWidget* parent = nullptr);

  TResultFilter Filter() const;
  // The materials the store holds now; a material chosen before stays
  // listed, so the filter does not change under the user.
  void SetMaterials(const std::vector<std::u16string>& names);
  // The first and the last day of the results held: where the date fields
  // stand while the date range is off.
  void SetDateSpan(QDate first, QDate last);
  // The texts that the translation table does not switch: the choice "all"
  // and the sensor names.
  void SetLanguage(TLang lang);
  // Back to matching every result; Changed follows once.
  void Clear();
  // The goals that "outside the goal" holds results against; the choice is
  // offered only while there are goals. Changed follows when it was in force.
  void SetGoals(std::shared_ptr<const TDryingGoals> goals);
  // The sites the results held were placed at, and the points of each: the
  // place choice is offered only while there are any; a choice made before
  // stays listed.
  void SetPlaces(const std::vector<std::u16string>& sites,
                 const std::function<std::vector<std::u16string>(const std::u16string&)>& points);
  // The site chosen, with its point when one is; none: every result.
  std::optional<std::pair<std::u16string, std::optional<std::u16string>>> Place() const;

  // Every change of the filter; typing in the comment field arrives after a
  // short pause, so that a long table is not refilled for every key.
  std::function<void()> Changed;

  static constexpr int kTypingPauseMs = 250;

  // Makes the fields now, if they are not yet made: once the window is on
  // screen, so that the first table after a download need not wait for them.
  void Build();

  void setVisible(bool visible) override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Notify();
  // The fields in one row, or in two where one row would cut their texts.
  void Fit();
  void Arrange();
  // What the material list shows for a name: "(no name)" for an empty one.
  QString MaterialLabel(const QString& name) const;

  TLang lang_ = ruRU;
  bool quiet_ = false;  // while the bar sets its own fields
  bool built_ = false;
  bool wrapped_ = false;
  QHBoxLayout* first_ = nullptr;
  QHBoxLayout* second_ = nullptr;
  QLabel* materialLabel_ = nullptr;
  QComboBox* material_ = nullptr;
  QLabel* sensorLabel_ = nullptr;
  QComboBox* sensor_ = nullptr;
  QCheckBox* dates_ = nullptr;
  QDateEdit* from_ = nullptr;
  QLabel* toLabel_ = nullptr;
  QDateEdit* to_ = nullptr;
  QCheckBox* outside_ = nullptr;  // only results outside their goal
  QLabel* placeLabel_ = nullptr;
  QComboBox* place_ = nullptr;  // a site, or a point of it; its data: [site] or [site, point]
  std::shared_ptr<const TDryingGoals> goals_;
  QLineEdit* text_ = nullptr;
  QToolButton* clear_ = nullptr;
  QTimer* typing_ = nullptr;
};

}  // namespace tarn2
