#pragma once
// A window that has downloaded results of three materials, four sensors and
// both kinds, some with comments, and the ways a test sets its filter and
// works out, on its own, which results a filter should show.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "FakeMeters.h"
#include "app/ResultFilterBar.h"
#include "archive/CommentText.h"
#include "base/Cp1251.h"
#include "base/MCU_utils.h"
#include "device/Tarn2Base.h"
#include "ui/StringGridView.h"

namespace tarn2::test {

inline const char* const kMaterials[] = {"Oak", "Pine", "Birch"};

// Results a day apart: every third a graduation result; materials in
// pairs (Oak Oak Pine Pine Birch Birch ...); sensors 0..3 in turn.
inline std::vector<TBaseResult> MixedResults(int count = 36, uint16_t firstIdx = 1, uint32_t firstTime = 700000000) {
  std::vector<TBaseResult> out;
  for (int i = 0; i < count; ++i) {
    TBaseResult r;
    r.Num = uint16_t(firstIdx + i);
    r.Idx = uint16_t(firstIdx + i);
    r.datetime = firstTime + uint32_t(i) * 86400;
    r.data = int16_t(100 + 7 * i);
    const int grad = i % 3 == 2 ? 1 : 0;
    r.flags = uint8_t(grad | ((i % 4) << 1) | ((1 + i % 5) << 3));
    const std::string name = kMaterials[(i / 2) % 3];
    std::copy(name.begin(), name.end(), r.MatName.begin());
    out.push_back(r);
  }
  return out;
}

struct TAnalysisWindow {
  TMeterWindow w;
  TMainForm& f() { return *w.form; }
  ITarn2& Link() { return *FormAccess::DeviceLink(f()); }
  const std::vector<TArchResult>& Store() { return Link().Store().Results(); }

  // Downloads the results; every fourth result of each kind gets a comment
  // with "wet" in it, in varying case.
  void Start(std::vector<TBaseResult> results = MixedResults()) {
    w.meters.Add("ttyACM0", 0x0805, std::move(results));
    w.Start();
    ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
    f().activateWindow();
    QApplication::setActiveWindow(&f());
    for (size_t k = 0; k < Store().size(); ++k)
      if (k % 4 == 1) Link().Store().SetComment(k, k % 8 == 1 ? u"wet" : u"'very WET'\r'2nd line'");
  }

  // --- the filter, as the user sets it
  QComboBox* Material() { return Child<QComboBox>(f(), "FilterMaterial"); }
  QComboBox* Sensor() { return Child<QComboBox>(f(), "FilterSensor"); }
  QLineEdit* Text() { return Child<QLineEdit>(f(), "FilterText"); }
  void SetMaterial(const char* name) {
    const int i = name ? Material()->findText(QString::fromLatin1(name)) : 0;
    ASSERT_GE(i, 0) << name;
    Material()->setCurrentIndex(i);
  }
  void SetSensor(int sensor) { Sensor()->setCurrentIndex(sensor + 1); }
  // Typed, then Enter: applied at once rather than after the typing pause.
  void SetText(const QString& text) {
    Text()->setText(text);
    QTest::keyClick(Text(), Qt::Key_Return);
  }
  void SetDates(QDate from, QDate to) {
    Child<QDateEdit>(f(), "FilterFrom")->setDate(from);
    Child<QDateEdit>(f(), "FilterTo")->setDate(to);
    Child<QCheckBox>(f(), "FilterDates")->setChecked(true);
  }

  // --- what a filter should show, worked out from the store alone
  struct TWant {
    int tab = 0;
    const char* material = nullptr;  // moisture results only
    int sensor = -1;
    const char* text = nullptr;  // any case
  };
  static bool Matches(const TWant& want, const TArchResult& a) {
    const TBaseResult& r = a.data;
    if (r.Grad() != want.tab) return false;
    if (want.material && want.tab == 0 &&
        FromCp1251Field(r.MatName.data(), r.MatName.size()) != QString::fromLatin1(want.material).toStdU16String())
      return false;
    if (want.sensor >= 0 && r.Sensor() != want.sensor) return false;
    if (want.text &&
        !QString::fromStdU16String(a.Comment).contains(QString::fromLatin1(want.text), Qt::CaseInsensitive))
      return false;
    return true;
  }
  std::vector<size_t> Expected(const TWant& want) {
    std::vector<size_t> out;
    for (size_t p = 0; p < Store().size(); ++p)
      if (Matches(want, Store()[p])) out.push_back(p);
    return out;
  }
  size_t OfKind(int grad) {
    size_t n = 0;
    for (const TArchResult& a : Store()) n += a.data.Grad() == grad;
    return n;
  }

  // --- the table
  QString Cell(int col, int row) { return QString::fromStdU16String(w.BasicGrid()->Cell(col, row)); }
  // The number column of each data row.
  QStringList ShownNumbers() {
    QStringList out;
    // Row 0 is the header, fixed or not: a table without results has it alone.
    for (int r = 1; r < w.BasicGrid()->RowCount(); ++r) out << Cell(2, r);
    return out;
  }
  QStringList Numbers(const std::vector<size_t>& places) {
    QStringList out;
    for (size_t p : places) out << QString::number(Store()[p].data.Num);
    return out;
  }
  void Select(int top, int bottom) { w.BasicGrid()->SetSelection({0, top, w.BasicGrid()->ColCount() - 1, bottom}); }
  // A row picked with the mouse.
  void Click(int row) {
    const QModelIndex at = w.BasicGrid()->model()->index(row - w.BasicGrid()->FixedRows(), 1);
    static_cast<QTableView*>(w.BasicGrid())->scrollTo(at);
    QTest::mouseClick(w.BasicGrid()->viewport(), Qt::LeftButton, {}, w.BasicGrid()->visualRect(at).center());
  }
  // The comment box's text for a stored comment.
  static QString BoxText(const std::u16string& comment) {
    QStringList lines;
    for (const std::u16string& l : LinesFromComment(comment)) lines << QString::fromStdU16String(l);
    return lines.join(QLatin1Char('\n'));
  }
  QString Panel1() { return Child<QLabel>(f(), "StatusPanel1")->text(); }
};

}  // namespace tarn2::test
