/*
 * Fits each edit of a material name to what the meter can store and says what was left out. The
 * cell editor's validator keeps the text the line held before the edit. On each validation it
 * hands the old and new text to FitNameEdit, which finds the inserted part, keeps those of its
 * characters that have a code-page byte while room remains, and reports the rest. setEditorData
 * turns the validator off while the cell's own text is loaded, then turns it on with that text as
 * the base. NameFitNote turns a fit's lost characters into the note text.
 */
#include "editors/NameCell.h"

#include <QLineEdit>
#include <cstdio>

#include "base/Cp1251.h"
#include "base/Utf.h"
#include "calib/CalibChecks.h"
#include "i18n/Messages.h"

namespace tarn2 {

namespace {

constexpr size_t kNameBytes = TMatNames::kEntrySize - 1;  // and a NUL

bool High(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool Low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Checks each edit against the text the cell held before it.
class TNameValidator : public QValidator {
 public:
  TNameValidator(QLineEdit* line, const std::function<void(const TNameFit&)>& told)
      : QValidator(line), told_(told) {
    // Every accepted change, including one the validator rewrote, becomes the base for the next
    // edit.
    connect(line, &QLineEdit::textChanged, this, [this](const QString& text) { last_ = text.toStdU16String(); });
  }
  // The cell's own text comes in unchecked.
  void Take(const QString& text) {
    last_ = text.toStdU16String();
    armed_ = true;
  }
  void Disarm() { armed_ = false; }

  State validate(QString& input, int& pos) const override {
    // Until Take runs, any text passes unfitted, so loading the cell's stored value never trims
    // it.
    if (!armed_) return Acceptable;
    const std::u16string proposed = input.toStdU16String();
    const TNameFit fit = FitNameEdit(last_, proposed);
    if (fit.text != proposed) {
      input = QString::fromStdU16String(fit.text);
      pos = fit.cursor;
    }
    // The result is Acceptable in every case, because what cannot be stored was already taken out
    // of input rather than refused.
    if ((!fit.dropped.empty() || !fit.cut.empty()) && told_) told_(fit);
    return Acceptable;
  }

 private:
  std::function<void(const TNameFit&)> told_;
  std::u16string last_;
  bool armed_ = false;
};

}  // namespace

TNameFit FitNameEdit(std::u16string_view old, std::u16string_view proposed) {
  // The edit is what lies between the common start and the common end.
  size_t p = 0;
  while (p < old.size() && p < proposed.size() && old[p] == proposed[p]) ++p;
  if (p > 0 && p < proposed.size() && High(proposed[p - 1])) --p;
  size_t s = 0;
  // The common end is searched only in what the common start left, so the two never overlap: old
  // "aa" and proposed "aaa" give p=2, s=0 and insert "a".
  while (s < old.size() - p && s < proposed.size() - p &&
         old[old.size() - 1 - s] == proposed[proposed.size() - 1 - s])
    ++s;
  if (s > 0 && s < proposed.size() - p && Low(proposed[proposed.size() - s])) --s;
  const std::u16string_view head = proposed.substr(0, p);
  const std::u16string_view tail = proposed.substr(proposed.size() - s);
  const std::u16string_view insert = proposed.substr(p, proposed.size() - p - s);

  // These are the bytes the untouched text already uses. Room is what the insert may add, and it
  // is zero when the old text alone fills or passes the limit.
  const size_t kept = ToCp1251(head).size() + ToCp1251(tail).size();
  size_t room = kept < kNameBytes ? kNameBytes - kept : 0;
  TNameFit fit;
  std::u16string taken;
  for (size_t i = 0; i < insert.size();) {
    const size_t n = High(insert[i]) && i + 1 < insert.size() && Low(insert[i + 1]) ? 2 : 1;
    const std::u16string_view ch = insert.substr(i, n);
    i += n;
    // A character with no code-page byte goes to dropped once, whether or not room is left.
    if (NameStoreProblem(ch, ruRU)) {
      if (fit.dropped.find(ch) == std::u16string::npos) fit.dropped += ch;
    } else if (fit.cut.empty() && room > 0) {
      taken += ch;
      --room;  // one byte a character in the code page
    } else {
      fit.cut += ch;
    }
  }
  fit.text = std::u16string(head) + taken + std::u16string(tail);
  fit.cursor = int(head.size() + taken.size());
  return fit;
}

std::u16string NameFitNote(const TNameFit& fit, TLang lang) {
  std::u16string note;
  if (!fit.cut.empty()) note += msg::NameCutOff[lang] + fit.cut + msg::NameCutOffEnd[lang];
  if (!fit.dropped.empty()) {
    if (!note.empty()) note += u'\n';
    note += msg::NameCharsDropped[lang];
    // One by one, each with its code, since some look alike or show blank.
    for (size_t i = 0; i < fit.dropped.size();) {
      char32_t code = fit.dropped[i];
      size_t n = 1;
      if (High(fit.dropped[i]) && i + 1 < fit.dropped.size()) {
        // Joins a surrogate pair into its code point: D83D followed by DE00 gives 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (char32_t(fit.dropped[i + 1]) - 0xDC00);
        n = 2;
      }
      char hex[16];
      std::snprintf(hex, sizeof hex, " (U+%04X)", unsigned(code));
      if (i > 0) note += u", ";
      note += (lang == ruRU ? u"«" : u"'") + fit.dropped.substr(i, n) + (lang == ruRU ? u"»" : u"'") + FromAscii(hex);
      i += n;
    }
  }
  return note;
}

TNameCellDelegate::TNameCellDelegate(TStringGridModel* model, QObject* parent,
                                     std::function<void(const TNameFit&)> told)
    : TLiveCommitDelegate(model, parent), told_(std::move(told)) {}

QWidget* TNameCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  QWidget* w = TLiveCommitDelegate::createEditor(parent, option, index);
  // The validator is parented to the line edit, so it goes away with the editor.
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->setValidator(new TNameValidator(line, told_));
  return w;
}

void TNameCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* line = qobject_cast<QLineEdit*>(editor);
  auto* validator = line ? const_cast<TNameValidator*>(dynamic_cast<const TNameValidator*>(line->validator())) : nullptr;
  // Turned off while the base class loads the stored text, then turned on with that text as the
  // base, so that only the user's edits are fitted.
  if (validator) validator->Disarm();
  TLiveCommitDelegate::setEditorData(editor, index);
  if (validator) validator->Take(line->text());
}

}  // namespace tarn2
