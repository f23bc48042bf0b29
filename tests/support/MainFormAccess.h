#pragma once
// How tests and benchmarks reach into the main window: its widgets and
// actions by objectName, the rest of its state through its friend here.
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <memory>

#include "app/General.h"
#include "app/LibraryCommands.h"
#include "app/LibraryPlaceCommands.h"
#include "app/MeterCommands.h"
#include "app/ReportCommands.h"
#include "app/ResultDocument.h"
#include "app/StatusPanels.h"
#include "app/WindowLibrary.h"
#include "app/WindowSettings.h"
#include "ui/ReportPreview.h"

struct TMainFormTestAccess {
  static const tarn2::TConfig& Config(const TMainForm& f) { return f.Config; }
  static bool LoadTypeFile(const TMainForm& f) { return f.settings_->isLoadTypeFile; }
  static const std::shared_ptr<tarn2::ITarn2>& DeviceLink(const TMainForm& f) { return f.DeviceLink(); }
  static const QString& CurrentFileName(const TMainForm& f) { return f.document_->FileName(); }
  static QString StatusText(const TMainForm& f) { return f.panels_->Status(); }
  static void SetStatus(TMainForm& f, const QString& text) { f.parts_.SetStatus(text.toStdU16String()); }
  static bool PrepareLink(TMainForm& f, tarn2::TDevVersion generation) { return f.meters_->PrepareLink(generation); }
  static void ShowTableView(TMainForm& f) { f.parts_.ShowTableView(); }
  // The user's pick in the meter list, as the list reports it.
  static void sDevSelectBoxChange(TMainForm& f) { f.meters_->sDevSelectBoxChange(); }
  // The report last made, while its preview is open.
  static tarn2::report::TReportPreview* ReportPreview(const TMainForm& f) { return f.reports_->Preview(); }
  // The results library: where the window keeps it, its place's commands and its windows.
  static tarn2::TWindowLibrary& Library(const TMainForm& f) { return *f.library_; }
  static tarn2::TLibraryPlaceCommands& LibraryPlace(const TMainForm& f) { return *f.libraryPlace_; }
  static tarn2::TLibraryCommands& LibraryWindows(const TMainForm& f) { return *f.libraryWindows_; }
};

namespace tarn2::test {

using FormAccess = TMainFormTestAccess;

// A widget, menu or action of the window by its objectName; a name the
// window does not have ends the run.
template <class T>
T* Child(const QObject& form, const char* name) {
  T* found = form.findChild<T*>(QString::fromLatin1(name));
  if (!found) qFatal("no %s named %s", T::staticMetaObject.className(), name);
  return found;
}

}  // namespace tarn2::test
