#pragma once
// The small dialog that places results: a site and a point, each chosen
// from the library's or typed new.
#include <QDialog>
#include <functional>

#include "i18n/Lang.h"

class QComboBox;
class QDialogButtonBox;

namespace tarn2 {

class TPlaceDialog : public QDialog {
  Q_OBJECT
 public:
  // points(site): the points the library knows at a site.
  TPlaceDialog(const QStringList& sites, std::function<QStringList(const QString&)> points, TLang lang,
               QWidget* parent);

  QString Site() const;
  QString Point() const;
  // Fills both and accepts, as a user's typing and OK would; for tests.
  void Choose(const QString& site, const QString& point);

 private:
  void SiteChanged();
  void UpdateOk();

  std::function<QStringList(const QString&)> points_;
  QComboBox* site_ = nullptr;
  QComboBox* point_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace tarn2
