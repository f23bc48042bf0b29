/*
 * Lets the results pane read the places of a serial's results from the window's library, and
 * places the selected results at a site and point. Assign collects the library's sites, opens the
 * dialog, whose point list is refilled for each site, and passes the accepted pair to
 * AssignSelection. That method copies the selected held results, has PlaceResults store them, then
 * refreshes the pane's place columns, filter and selection. Every outcome ends in the status bar.
 */
#include "app/PlaceCommands.h"

#include <QMainWindow>
#include <filesystem>

#include "app/FeedTexts.h"
#include "app/PlaceDialog.h"
#include "app/ResultDocument.h"
#include "app/ResultsPane.h"
#include "app/WindowLibrary.h"
#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "library/Library.h"
#include "library/PgConnection.h"
#include "qt/QtText.h"

namespace tarn2 {

TPlaceCommands::TPlaceCommands(const TWindowParts& parts, QObject* parent) : QObject(parent), parts_(parts) {
  parts_.results->ReadPlaces = [this](uint16_t serial) {
    // Reading never makes a library file that is not there yet; a server's
    // is read wherever it is.
    std::error_code ec;
    TWindowLibrary* library = parts_.library;
    // With no library, an empty file name or a missing local file, an empty place set is returned,
    // so every row shows blank place columns.
    if (!library || library->File().empty() ||
        (!IsServerLibrary(PathText(library->File())) && !std::filesystem::exists(library->File(), ec)))
      return std::make_shared<const TResultPlaces>();
    return TResultPlaces::Read(library, serial);
  };
}

void TPlaceCommands::Assign() {
  const TLang lang = parts_.Lang();
  if (!parts_.document->Held() || parts_.results->SelectedPlaces().empty()) {
    parts_.SetStatus(msg::PlaceNoRows[lang]);
    return;
  }
  QStringList sites;
  // With no library, both the site list and the point lists stay empty, and the user types both
  // names.
  TLibrary* library = parts_.library ? parts_.library->Get() : nullptr;
  try {
    if (library)
      for (const TSiteRow& s : library->Sites()) sites << QString::fromStdString(s.Site.Name);
  } catch (const EInOutError&) {
    // Typed anew then; placing says what is wrong.
  }
  TPlaceDialog dialog(
      sites,
      [library](const QString& site) {
        QStringList points;
        try {
          if (library && !site.isEmpty())
            for (const TPointRow& p : library->Points(site.toStdString())) points << QString::fromStdString(p.Label);
        } catch (const EInOutError&) {
        }
        return points;
      },
      lang, parts_.window);
  // A cancelled dialog changes nothing and sets no status.
  if (dialog.exec() != QDialog::Accepted) return;
  AssignSelection(dialog.Site(), dialog.Point());
}

bool TPlaceCommands::AssignSelection(const QString& site, const QString& point) {
  const TLang lang = parts_.Lang();
  const std::vector<size_t> places = parts_.results->SelectedPlaces();
  const std::vector<TArchResult>* held = parts_.document->Results();
  // A site or point that is blank after trimming counts as nothing to place and gets the same
  // status as an empty selection.
  if (!held || places.empty() || site.trimmed().isEmpty() || point.trimmed().isEmpty()) {
    parts_.SetStatus(msg::PlaceNoRows[lang]);
    return false;
  }
  if (!parts_.library || parts_.library->File().empty()) {
    parts_.SetStatus(std::u16string(msg::PlaceFailed[lang]) + msg::ImportNoLibrary[lang]);
    return false;
  }
  const TDeviceInfo& meter = parts_.document->Link()->DevInfo();
  std::vector<TArchResult> chosen;
  chosen.reserve(places.size());
  // Indexes past the held results are skipped: selection {0, 5} with three held results places
  // only result 0.
  for (size_t p : places)
    if (p < held->size()) chosen.push_back((*held)[p]);
  const std::variant<int64_t, std::u16string> placed =
      PlaceResults(*parts_.library, meter, chosen, site.trimmed().toStdString(), point.trimmed().toStdString(), lang);
  // PlaceResults gives either the count placed or the reason it failed.
  if (const std::u16string* why = std::get_if<std::u16string>(&placed)) {
    parts_.SetStatus(msg::PlaceFailed[lang] + *why);
    return false;
  }
  // The columns and the filter show the new places; the same rows stay selected.
  parts_.results->PlacesChanged();
  parts_.results->Refill();
  parts_.results->FitColumns();
  parts_.results->SelectPlaces(places);
  // For example, 3 results at site "A", point "1" end with "3 (A, 1).".
  parts_.SetStatus(msg::PlaceDone[lang] + FromAscii(std::to_string(std::get<int64_t>(placed))) + u" (" +
                   site.trimmed().toStdU16String() + u", " + point.trimmed().toStdU16String() + u").");
  return true;
}

}  // namespace tarn2
