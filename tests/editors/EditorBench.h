#pragma once
// The calibration editors as the main window holds them, over a link to an
// in-process meter, with scripted dialogs and a data folder of their own.
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "editors/CalibrationEditors.h"
#include "editors/Materials.h"
#include "editors/Objects.h"
#include "sim/MeterSim.h"
#include "sim/SimComPort.h"
#include "support/ScriptedDialogs.h"
#include "ui/StringGridView.h"

namespace tarn2::test {

// The built-in factory table and a decimal comma, as a Russian desktop has
// it, for as long as a test runs.
struct TEditorSettings {
  TEditorSettings();
  ~TEditorSettings();
};

struct TEditorBench {
  TEditorBench();
  ~TEditorBench();

  // Replies of the meter handed to the link until none are left.
  void Pump();
  void ReadNames();
  void ReadCoeffs();
  // The meter found again through a new link object, as when the window
  // makes one for a meter plugged back; the old link is dropped.
  void NewLink();
  // Runs act once the editor shows (modally, as the main window opens it),
  // and waits until it has closed. False when it never showed or closed.
  bool WhileOpen(TEditorForm* form, const std::function<void()>& act);

  TStringGridView* CoeffsGrid() const;
  TStringGridView* NamesGrid() const;
  std::filesystem::path DataFolder() const { return data.path().toStdString(); }
  std::vector<std::filesystem::path> Backups() const;

  std::shared_ptr<TMeterSim> meter = std::make_shared<TMeterSim>();
  TSimComPort* port = nullptr;
  std::shared_ptr<TTarn2Base> link;
  TScriptedDialogs dialogs;
  QTemporaryDir data;
  QStringList untranslated;
  QWidget mainWindow;
  TLang lang = ruRU;
  QString status;
  int exchanges = 0;
  std::vector<TOperationType> passedOn;  // events the editors left to the window
  TCalibrationEditors* editors = nullptr;
  TViewForm* view = nullptr;
  TTextsForm* texts = nullptr;
};

}  // namespace tarn2::test
