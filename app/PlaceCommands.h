#pragma once
// "Назначить объект и точку...": the selected results are placed at a
// point of a site in the results library (those not there yet go in first,
// as the document's meter's), and the table's site and point columns and
// filter follow.
#include <QObject>
#include <QString>

#include "app/WindowParts.h"

namespace tarn2 {

class TPlaceCommands : public QObject {
  Q_OBJECT
 public:
  TPlaceCommands(const TWindowParts& parts, QObject* parent);

  // Asks for the site and point, then places the selection.
  void Assign();
  // Places the selected results; false when nothing was placed (said in
  // the status bar).
  bool AssignSelection(const QString& site, const QString& point);

 private:
  const TWindowParts& parts_;
};

}  // namespace tarn2
