#pragma once
// The parts of the main window that its groups of commands share: where
// boxes open, the settings, the results and their pane, the meters, the
// status bar and the meter list; and the views they switch between.
#include <memory>
#include <string>

#include "i18n/Lang.h"

class QComboBox;
class QMainWindow;
struct TMainFormEnv;

namespace tarn2 {

class IDialogs;
class ITarn2;
class TMeterSession;
class TResultDocument;
class TResultsPane;
class TStatusPanels;
class TWindowLibrary;
class TWindowSettings;
struct TConfig;

struct TWindowParts {
  QMainWindow* window = nullptr;  // the parent of every box
  const TMainFormEnv* env = nullptr;
  TWindowSettings* settings = nullptr;
  TResultDocument* document = nullptr;
  TResultsPane* results = nullptr;
  TMeterSession* session = nullptr;
  TStatusPanels* panels = nullptr;
  QComboBox* deviceBox = nullptr;     // the meter list on the tool bar
  TWindowLibrary* library = nullptr;  // the results library, opened on first use

  IDialogs& Dialogs() const;
  TConfig& Config() const;
  TLang Lang() const;
  const std::shared_ptr<ITarn2>& Link() const;

  // Status panel 0.
  void SetStatus(const std::u16string& text) const;
  // Commands that talk to the meter need one selected; without it they only
  // say "Device not selected".
  bool MeterSelected() const;

  // The progress view empties the table; the comment box's text stays with its result.
  void ShowProgressView() const;
  // A table on screen stays there, greyed, until the download's table
  // replaces it.
  void KeepTableDuringDownload() const;
  void ShowTableView() const;
  // The table's columns and the panels follow the window's size.
  void Relayout() const;
  // "TARN-2.Connect - name.tarn2" or "TARN-2.Connect - ТАРН-2 № A005", with
  // a "*" while changes are unsaved.
  void UpdateTitle() const;
};

}  // namespace tarn2
