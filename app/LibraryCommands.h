#pragma once
// The window's views of the results library: the Library window with its
// search, the found results opened in the table as a new unsaved document,
// and the drying log window of a site.
#include <QObject>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/WindowParts.h"
#include "archive/Tarn2Records.h"

namespace tarn2 {

class TDryingGoals;
class TDryingLogWindow;
class TFileCommands;
class TLibraryWindow;

class TLibraryCommands : public QObject {
  Q_OBJECT
 public:
  TLibraryCommands(const TWindowParts& parts, TFileCommands& files, QObject* parent);
  ~TLibraryCommands() override;

  void Library();                          // the Library window
  void DryingLog(const std::string& site);  // its window; the first site when empty
  // Found results in the table, after the question about unsaved changes:
  // moved out of results into the new document; false, leaving them, when
  // the user kept the results held.
  bool OpenResults(std::vector<TArchResult>& results);
  void SetLanguage(TLang lang);
  // The library moved to another place: its windows are made anew there,
  // those on screen shown again.
  void PlaceChanged();
  void SetGoals(std::shared_ptr<const TDryingGoals> goals);

  TLibraryWindow* LibraryWindow() const;
  TDryingLogWindow* DryingLogWindow() const;

 private:
  std::filesystem::path Place() const;

  const TWindowParts& parts_;
  TFileCommands& files_;
  std::shared_ptr<const TDryingGoals> goals_;
  TLang lang_ = ruRU;  // the window's, which these windows speak
  // Windows of their own, made when first asked for, outside the main
  // window's language walk.
  QPointer<TLibraryWindow> library_;
  QPointer<TDryingLogWindow> log_;
};

}  // namespace tarn2
