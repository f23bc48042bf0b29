/*
 * Builds the placing dialog: an editable combo box for the site and one for the point, with OK and
 * Cancel. Choosing or typing a site refills the point list from the points callback. Every text
 * change rechecks OK, which is enabled only when both trimmed texts are non-empty. Site and Point
 * hand back the trimmed texts.
 */
#include "app/PlaceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/FeedTexts.h"
#include "qt/QtText.h"

namespace tarn2 {

TPlaceDialog::TPlaceDialog(const QStringList& sites, std::function<QStringList(const QString&)> points, TLang lang,
                           QWidget* parent)
    : QDialog(parent), points_(std::move(points)) {
  setObjectName(QStringLiteral("PlaceDialog"));
  setWindowTitle(ToQString(msg::PlaceTitle[lang]));
  auto* form = new QFormLayout(this);
  site_ = new QComboBox(this);
  site_->setObjectName(QStringLiteral("PlaceSite"));
  point_ = new QComboBox(this);
  point_->setObjectName(QStringLiteral("PlacePoint"));
  for (QComboBox* box : {site_, point_}) {
    box->setEditable(true);
    // NoInsert keeps typed names out of the lists. The typed text is still read through
    // currentText.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(24);
  }
  site_->addItems(sites);
  // Index -1 leaves no site chosen, so OK starts disabled.
  site_->setCurrentIndex(-1);
  form->addRow(ToQString(msg::PlaceSite[lang]), site_);
  form->addRow(ToQString(msg::PlacePoint[lang]), point_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(msg::PlaceOk[lang]));
  buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(msg::PlaceCancel[lang]));
  form->addRow(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(site_, &QComboBox::currentTextChanged, this, [this] { SiteChanged(); });
  connect(point_, &QComboBox::currentTextChanged, this, [this] { UpdateOk(); });
  // No text change has fired yet, so the first OK state is set here.
  UpdateOk();
}

QString TPlaceDialog::Site() const { return site_->currentText().trimmed(); }
QString TPlaceDialog::Point() const { return point_->currentText().trimmed(); }

void TPlaceDialog::Choose(const QString& site, const QString& point) {
  site_->setEditText(site);
  point_->setEditText(point);
  // Accepts only when OK is enabled: with a blank site or point the dialog stays open.
  if (buttons_->button(QDialogButtonBox::Ok)->isEnabled()) accept();
}

// The points of a site the library knows are offered; what was typed stays.
void TPlaceDialog::SiteChanged() {
  // clear() also empties the edit text, so the typed point is saved first and put back after the
  // new list is in.
  const QString typed = point_->currentText();
  point_->clear();
  point_->addItems(points_(Site()));
  point_->setEditText(typed);
  UpdateOk();
}

// Both are needed: a result is placed at a point of a site.
void TPlaceDialog::UpdateOk() {
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(!Site().isEmpty() && !Point().isEmpty());
}

}  // namespace tarn2
