/*
 * Owns the Library window and the drying log window. Each is made on first request and kept for
 * reuse, and because they have no parent the destructor deletes them. Both read the library from
 * Place(). Each gets the current language when made, and the log window also gets the goals, so
 * later SetLanguage and SetGoals calls reach whichever window exists. PlaceChanged rebuilds both
 * when the library moves, and results found in the Library window reach the table through
 * OpenResults.
 */
#include "app/LibraryCommands.h"

#include <QComboBox>
#include <QMainWindow>

#include "app/DryingLogWindow.h"
#include "app/FileCommands.h"
#include "app/LibraryWindow.h"
#include "app/MainFormEnv.h"
#include "app/MeterSession.h"
#include "app/ResultDocument.h"
#include "app/ResultsPane.h"
#include "app/WindowLibrary.h"
#include "app/WindowSettings.h"
#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "i18n/DryingLogTexts.h"
#include "library/PgConnection.h"
#include "printout/ReportDetails.h"
#include "qt/QtText.h"
#include "ui/ScreenPlace.h"
#include "ui/StringGridView.h"

namespace tarn2 {

TLibraryCommands::TLibraryCommands(const TWindowParts& parts, TFileCommands& files, QObject* parent)
    : QObject(parent), parts_(parts), files_(files) {}

TLibraryCommands::~TLibraryCommands() {
  // A QPointer reads as null once its window is gone, and deleting null does nothing.
  delete library_;
  delete log_;
}

TLibraryWindow* TLibraryCommands::LibraryWindow() const { return library_; }

// Where the windows read the library: the window's place, with the password
// a server asked for in this run. A server not yet opened is opened first,
// so that a password it wants is asked once for every window.
std::filesystem::path TLibraryCommands::Place() const {
  TWindowLibrary* library = parts_.library;
  if (!library) return parts_.env->libraryFile;
  if (IsServerLibrary(PathText(library->File())) && library->Password().empty()) library->Get();
  return library->OpenName();
}

void TLibraryCommands::PlaceChanged() {
  // Visibility and geometry are read before the windows are deleted, because the new windows are
  // built from scratch.
  const bool libraryShown = library_ && library_->isVisible();
  const bool logShown = log_ && log_->isVisible();
  const QRect libraryPlace = library_ ? library_->geometry() : QRect();
  const QRect logPlace = log_ ? log_->geometry() : QRect();
  delete library_;
  delete log_;
  if (libraryShown) {
    Library();
    // Setting the old geometry after Library() overrides the default placement that PlaceOnScreen
    // gave the new window.
    library_->setGeometry(libraryPlace);
  }
  if (logShown) {
    // The new log window opens on its first site, because the site shown before is not kept across
    // the rebuild.
    DryingLog({});
    log_->setGeometry(logPlace);
  }
}

TDryingLogWindow* TLibraryCommands::DryingLogWindow() const { return log_; }

void TLibraryCommands::Library() {
  if (!library_) {
    TLibraryWindow::TEnv env;
    env.file = Place();
    // Results found in the Library window come back here, and the window learns from the returned
    // bool whether they were taken.
    env.open = [this](std::vector<TArchResult>& results) { return OpenResults(results); };
    env.showLog = [this](const std::string& site) { DryingLog(site); };
    library_ = new TLibraryWindow(std::move(env), nullptr);
    library_->SetLanguage(lang_);
    PlaceOnScreen(library_, parts_.window);
  }
  library_->show();
  library_->raise();
  library_->activateWindow();
}

void TLibraryCommands::DryingLog(const std::string& site) {
  if (!log_) {
    TDryingLogWindow::TEnv env;
    env.file = Place();
    env.dialogs = parts_.env->dialogs;
    TWindowSettings* settings = parts_.settings;
    // The lambdas read the settings when they are called, so folder changes made later in the run
    // are seen.
    env.folder = [settings] { return settings->DialogFolder(); };
    env.remember = [settings](const QString& file) { settings->RememberFolder(file); };
    env.details = [settings] { return LoadReportDetails(settings->DataFolder() / kReportDetailsFileName); };
    log_ = new TDryingLogWindow(std::move(env), nullptr);
    log_->SetLanguage(lang_);
    log_->SetGoals(goals_);
    PlaceOnScreen(log_, parts_.window);
  }
  log_->ShowSite(site);
  log_->show();
  log_->raise();
  log_->activateWindow();
}

// As a file opened in place of the results held: their question first, then
// the found results as a document of their own, which Save asks a name for.
bool TLibraryCommands::OpenResults(std::vector<TArchResult>& results) {
  if (!files_.KeepOrSaveChanges()) return false;
  // The count is taken before the move, because the next line moves out of results.
  const size_t count = results.size();
  parts_.document->AdoptResults(std::move(results), msg::LibraryDocument);
  parts_.session->Forget();
  // An index of -1 leaves no device selected, since the table now holds library results.
  parts_.deviceBox->setCurrentIndex(-1);
  parts_.results->Reload(parts_.results->Grid()->FixedRows());
  parts_.ShowTableView();
  parts_.UpdateTitle();
  parts_.SetStatus(msg::LibraryOpened[parts_.Lang()] + FromAscii(std::to_string(count)));
  parts_.window->raise();
  parts_.window->activateWindow();
  return true;
}

void TLibraryCommands::SetLanguage(TLang lang) {
  lang_ = lang;
  // Only windows that exist are told; a window made later reads lang_ when it is built.
  if (library_) library_->SetLanguage(lang);
  if (log_) log_->SetLanguage(lang);
}

void TLibraryCommands::SetGoals(std::shared_ptr<const TDryingGoals> goals) {
  goals_ = std::move(goals);
  if (log_) log_->SetGoals(goals_);
}

}  // namespace tarn2
