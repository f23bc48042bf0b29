/*
 * Helpers on the window's shared pointers: each forwards to the settings, document, results pane,
 * status panels or session. The view switches pair the table's visibility with the progress bar
 * and then lay the window out again.
 */
#include "app/WindowParts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMainWindow>

#include "app/MainFormEnv.h"
#include "app/MeterSession.h"
#include "app/ResultDocument.h"
#include "app/ResultsPane.h"
#include "app/StatusPanels.h"
#include "app/WindowSettings.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"

namespace tarn2 {

IDialogs& TWindowParts::Dialogs() const { return *env->dialogs; }

TConfig& TWindowParts::Config() const { return settings->Config; }

TLang TWindowParts::Lang() const { return settings->Config.Lang; }

const std::shared_ptr<ITarn2>& TWindowParts::Link() const { return document->Link(); }

void TWindowParts::SetStatus(const std::u16string& text) const { panels->SetStatus(ToQString(text)); }

bool TWindowParts::MeterSelected() const {
  // Both a chosen entry in the list and an open link are needed; an index of -1 means the list has
  // no selection.
  const bool selected = deviceBox->currentIndex() >= 0 && Link();
  if (!selected) SetStatus(msg::DeviceNotSelected[Lang()]);
  return selected;
}

void TWindowParts::ShowProgressView() const {
  results->Clear();
  results->hide();
  panels->HideProgress();
  Relayout();
}

// The comment typed so far is stored; the table cannot be worked on while
// the results under it change.
void TWindowParts::KeepTableDuringDownload() const {
  results->Clear();
  // Disabled rather than hidden, so the old table stays visible until ShowTableView enables it.
  results->setEnabled(false);
}

void TWindowParts::ShowTableView() const {
  panels->HideProgress();
  results->setEnabled(true);
  results->show();
  Relayout();
}

void TWindowParts::Relayout() const {
  results->ScheduleFit();
  panels->Layout();
}

void TWindowParts::UpdateTitle() const {
  QString what;
  // The file's name wins over the document's origin, which wins over the connected meter's title;
  // with none of them the title is the program's name alone.
  if (!document->FileName().isEmpty())
    what = QFileInfo(document->FileName()).fileName();
  else if (document->Origin())
    what = ToQString((*document->Origin())[Lang()]);
  else if (Link() && session->Connected())
    what = ToQString(Link()->GetDeviceTitle());
  QString title = QStringLiteral("TARN-2.Connect");
  if (!what.isEmpty()) title += QStringLiteral(" - ") + what;
  if (document->Changed()) title += QLatin1Char('*');
  window->setWindowTitle(title);
}

}  // namespace tarn2
