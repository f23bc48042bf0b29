#include "app/ResultFilterBar.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "archive/ResultTable.h"
#include "i18n/AnalysisTexts.h"
#include "qt/QtText.h"
#include "ui/Icons.h"
#include "ui/TranslateForm.h"

namespace tarn2 {

namespace {
constexpr int kSensors = 4;
}  // namespace

TResultFilterBar::TResultFilterBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ResultFilterBar"));
}

// The fields are made when the bar is first shown or used: it stays hidden
// while the window first shows, and its date fields are costly to make.
void TResultFilterBar::Build() {
  if (built_) return;
  built_ = true;
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 2, 0, 2);
  first_ = new QHBoxLayout;
  second_ = new QHBoxLayout;
  rows->addLayout(first_);
  rows->addLayout(second_);
  const auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  materialLabel_ = new QLabel(ToQString(u"Материал:"), this);
  material_ = new QComboBox(this);
  named(material_, "FilterMaterial");
  material_->setMinimumContentsLength(10);
  material_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  sensorLabel_ = new QLabel(ToQString(u"Датчик:"), this);
  sensor_ = new QComboBox(this);
  named(sensor_, "FilterSensor");
  dates_ = new QCheckBox(ToQString(u"Даты с"), this);
  named(dates_, "FilterDates");
  from_ = new QDateEdit(QDate::currentDate(), this);
  named(from_, "FilterFrom");
  toLabel_ = new QLabel(ToQString(u"по"), this);
  to_ = new QDateEdit(QDate::currentDate(), this);
  named(to_, "FilterTo");
  for (QDateEdit* d : {from_, to_}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yy"));
    d->setMinimumDate(QDate(2000, 1, 1));
    d->setMaximumDate(QDate(2127, 12, 31));
    d->setEnabled(false);
  }
  placeLabel_ = new QLabel(ToQString(u"Объект:"), this);
  named(placeLabel_, "FilterPlaceLabel");
  place_ = new QComboBox(this);
  named(place_, "FilterPlace");
  place_->setMinimumContentsLength(10);
  place_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  placeLabel_->hide();
  place_->hide();
  outside_ = new QCheckBox(ToQString(u"Вне цели"), this);
  named(outside_, "FilterOutsideGoal");
  // Its text whole in either language; the comment field gives way.
  outside_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  outside_->setVisible(goals_ != nullptr);
  text_ = new QLineEdit(this);
  named(text_, "FilterText");
  text_->setMinimumWidth(40);
  // Its clear button's icon comes from the desktop's icon theme, whose first
  // look-up reads the theme's index: one more reason to make the fields only
  // once the window is on screen.
  text_->setClearButtonEnabled(true);
  // An icon with its hint: the bar has to fit the window's designed width.
  clear_ = new QToolButton(this);
  named(clear_, "FilterClear");
  clear_->setIcon(ActionIcon(iconClear));
  clear_->setToolTip(ToQString(u"Сбросить фильтр"));
  Arrange();
  // Made after the table below them, the fields would come after it on
  // Tab: they go next to the field before the bar.
  QWidget* previous = previousInFocusChain();
  while (previous != this && (isAncestorOf(previous) || !(previous->focusPolicy() & Qt::TabFocus)))
    previous = previous->previousInFocusChain();
  for (QWidget* w :
       std::initializer_list<QWidget*>{material_, sensor_, dates_, from_, to_, place_, outside_, text_, clear_}) {
    if (previous != this) QWidget::setTabOrder(previous, w);
    previous = w;
  }

  typing_ = new QTimer(this);
  typing_->setSingleShot(true);
  typing_->setInterval(kTypingPauseMs);
  connect(typing_, &QTimer::timeout, this, [this] { Notify(); });
  connect(text_, &QLineEdit::textChanged, this, [this] {
    if (!quiet_) typing_->start();
  });
  connect(text_, &QLineEdit::returnPressed, this, [this] {
    if (typing_->isActive()) {
      typing_->stop();
      Notify();
    }
  });
  connect(material_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Notify(); });
  connect(sensor_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Notify(); });
  connect(dates_, &QCheckBox::toggled, this, [this](bool on) {
    from_->setEnabled(on);
    to_->setEnabled(on);
    Notify();
  });
  connect(from_, &QDateEdit::dateChanged, this, [this] {
    if (dates_->isChecked()) Notify();
  });
  connect(to_, &QDateEdit::dateChanged, this, [this] {
    if (dates_->isChecked()) Notify();
  });
  connect(outside_, &QCheckBox::toggled, this, [this] { Notify(); });
  connect(place_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Notify(); });
  connect(clear_, &QToolButton::clicked, this, [this] { Clear(); });

  quiet_ = true;
  material_->addItem(QString());
  place_->addItem(QString());
  sensor_->addItem(QString());
  for (int s = 0; s < kSensors; ++s) sensor_->addItem(QString());
  quiet_ = false;
  // Made in Russian, like the window; the window's switches of language
  // before now found no fields here to switch.
  if (lang_ != ruRU) {
    const QString code = ToQString(LangCode(lang_));
    const auto tr = [&code](const QString& text) { return TranslateQText(text, code, [](std::u16string_view) {}); };
    for (QLabel* l : {materialLabel_, sensorLabel_, toLabel_, placeLabel_}) l->setText(tr(l->text()));
    dates_->setText(tr(dates_->text()));
    outside_->setText(tr(outside_->text()));
    clear_->setToolTip(tr(clear_->toolTip()));
  }
  SetLanguage(lang_);
}

// One row while the fields fit in it at their natural widths (the comment
// field at its least); otherwise the goal choice, the comment field and the
// clear button go to a second row, so that no text is cut.
void TResultFilterBar::Fit() {
  if (!built_) return;
  int needed = 0, fields = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{materialLabel_, material_, sensorLabel_, sensor_, dates_, from_,
                                                    toLabel_, to_, placeLabel_, place_, outside_, clear_})
    if (!w->isHidden()) needed += w->sizeHint().width(), ++fields;
  needed += text_->minimumWidth();
  const int spacing =
      first_->spacing() >= 0
          ? first_->spacing()
          : style()->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType, Qt::Horizontal, nullptr, this);
  needed += spacing * fields;
  const bool wrap = contentsRect().width() < needed;
  if (wrap == wrapped_) return;
  wrapped_ = wrap;
  for (QHBoxLayout* row : {first_, second_})
    while (QLayoutItem* item = row->takeAt(0)) delete item;  // the fields stay the bar's
  Arrange();
}

void TResultFilterBar::Arrange() {
  for (QWidget* w :
       std::initializer_list<QWidget*>{materialLabel_, material_, sensorLabel_, sensor_, dates_, from_, toLabel_, to_})
    first_->addWidget(w);
  if (wrapped_) first_->addStretch(1);
  QHBoxLayout* tail = wrapped_ ? second_ : first_;
  tail->addWidget(placeLabel_);
  tail->addWidget(place_);
  tail->addWidget(outside_);
  tail->addWidget(text_, 1);
  tail->addWidget(clear_);
}

void TResultFilterBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Fit();
}

// A text or a field shown or hidden changes the width one row needs.
bool TResultFilterBar::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) Fit();
  return QWidget::event(event);
}

void TResultFilterBar::setVisible(bool visible) {
  if (visible) Build();
  QWidget::setVisible(visible);
}

// Shown with its parent, which does not call setVisible.
void TResultFilterBar::showEvent(QShowEvent* event) {
  Build();
  QWidget::showEvent(event);
}

void TResultFilterBar::Notify() {
  if (!quiet_ && Changed) Changed();
}

TResultFilter TResultFilterBar::Filter() const {
  if (!built_) return {};
  TResultFilter f;
  if (material_->currentIndex() > 0) f.Material = material_->currentData().toString().toStdU16String();
  if (sensor_->currentIndex() > 0) f.Sensor = sensor_->currentIndex() - 1;
  if (dates_->isChecked()) {
    const QDate a = from_->date(), b = to_->date();
    f.From = DayStart(a.year(), a.month(), a.day());
    f.To = DayEnd(b.year(), b.month(), b.day());
  }
  f.Text = text_->text().toStdU16String();
  if (outside_->isChecked() && goals_) f.OutsideGoal = goals_;
  return f;
}

void TResultFilterBar::SetMaterials(const std::vector<std::u16string>& names) {
  Build();
  // The names are the items' data; a material without a name is a choice
  // too, shown as "(no name)".
  const bool has = material_->currentIndex() > 0;
  const QString chosen = has ? material_->currentData().toString() : QString();
  QStringList items;
  for (const std::u16string& n : names) items << ToQString(n);
  if (has && !items.contains(chosen)) items << chosen;
  // In the order of the user's alphabet ("Ёлка" beside "Ель", not after
  // "Я"), the nameless last.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(items.begin(), items.end(), [&](const QString& a, const QString& b) {
    if (a.isEmpty() != b.isEmpty()) return b.isEmpty();
    return collator.compare(a, b) < 0;
  });
  QStringList now;
  for (int i = 1; i < material_->count(); ++i) now << material_->itemData(i).toString();
  if (now == items) return;
  quiet_ = true;
  while (material_->count() > 1) material_->removeItem(1);
  for (const QString& name : items) material_->addItem(MaterialLabel(name), name);
  material_->setCurrentIndex(has ? int(items.indexOf(chosen)) + 1 : 0);
  quiet_ = false;
}

QString TResultFilterBar::MaterialLabel(const QString& name) const {
  return name.isEmpty() ? ToQString(msg::FilterNoName[lang_]) : name;
}

void TResultFilterBar::SetDateSpan(QDate first, QDate last) {
  Build();
  if (dates_->isChecked() || !first.isValid() || !last.isValid()) return;
  quiet_ = true;
  from_->setDate(first);
  to_->setDate(last);
  quiet_ = false;
}

void TResultFilterBar::SetLanguage(TLang lang) {
  lang_ = lang;
  if (!built_) return;
  quiet_ = true;
  material_->setItemText(0, ToQString(msg::FilterAll[lang]));
  for (int i = 1; i < material_->count(); ++i)
    material_->setItemText(i, MaterialLabel(material_->itemData(i).toString()));
  sensor_->setItemText(0, ToQString(msg::FilterAll[lang]));
  place_->setItemText(0, ToQString(msg::FilterAll[lang]));
  for (int s = 0; s < kSensors; ++s) sensor_->setItemText(s + 1, ToQString(SensorName(s, lang)));
  text_->setPlaceholderText(ToQString(msg::FilterCommentHint[lang]));
  quiet_ = false;
}

void TResultFilterBar::Clear() {
  if (!built_) return Notify();
  typing_->stop();
  quiet_ = true;
  material_->setCurrentIndex(0);
  sensor_->setCurrentIndex(0);
  dates_->setChecked(false);
  from_->setEnabled(false);
  to_->setEnabled(false);
  text_->clear();
  outside_->setChecked(false);
  place_->setCurrentIndex(0);
  quiet_ = false;
  Notify();
}

void TResultFilterBar::SetPlaces(const std::vector<std::u16string>& sites,
                                 const std::function<std::vector<std::u16string>(const std::u16string&)>& points) {
  Build();
  const QStringList chosen = place_->currentIndex() > 0 ? place_->currentData().toStringList() : QStringList();
  // A site, then each of its points indented under it.
  QList<QStringList> items;
  for (const std::u16string& site : sites) {
    items << QStringList{ToQString(site)};
    for (const std::u16string& point : points(site)) items << QStringList{ToQString(site), ToQString(point)};
  }
  if (!chosen.isEmpty() && !items.contains(chosen)) items << chosen;
  QList<QStringList> now;
  for (int i = 1; i < place_->count(); ++i) now << place_->itemData(i).toStringList();
  if (now != items) {
    quiet_ = true;
    while (place_->count() > 1) place_->removeItem(1);
    for (const QStringList& item : items)
      place_->addItem(item.size() == 1 ? item[0] : QStringLiteral("    ") + item[1], item);
    place_->setCurrentIndex(chosen.isEmpty() ? 0 : int(items.indexOf(chosen)) + 1);
    quiet_ = false;
  }
  const bool any = place_->count() > 1;
  if (any != !place_->isHidden()) {
    placeLabel_->setVisible(any);
    place_->setVisible(any);
  }
}

std::optional<std::pair<std::u16string, std::optional<std::u16string>>> TResultFilterBar::Place() const {
  if (!built_ || place_->currentIndex() <= 0) return std::nullopt;
  const QStringList at = place_->currentData().toStringList();
  if (at.isEmpty()) return std::nullopt;
  std::optional<std::u16string> point;
  if (at.size() > 1) point = at[1].toStdU16String();
  return std::make_pair(at[0].toStdU16String(), point);
}

void TResultFilterBar::SetGoals(std::shared_ptr<const TDryingGoals> goals) {
  goals_ = std::move(goals);
  if (!built_) return;
  const bool inForce = outside_->isChecked();
  quiet_ = true;
  if (!goals_) outside_->setChecked(false);
  outside_->setVisible(goals_ != nullptr);
  quiet_ = false;
  if (inForce) Notify();
}

}  // namespace tarn2
