/*
 * Builds a test bench around the calibration editors. TEditorSettings puts in the built-in factory
 * table and a comma separator, and puts back none and a point when destroyed. TEditorBench gives
 * the editors scripted dialogs, a temporary data folder and callbacks that record untranslated
 * text, status and exchange counts. It then links them over a simulated port to the in-process
 * meter. Link completions go to the editors first; those they decline are kept in passedOn.
 */
#include "EditorBench.h"

#include <filesystem>

#include "archive/FactoryCoeffs.h"
#include "archive/NumberText.h"
#include "calib/CalibBackup.h"
#include "qt/QtText.h"
#include "support/ModalWindow.h"

namespace tarn2::test {

TEditorSettings::TEditorSettings() {
  UseFactoryTable(BuiltInFactoryTable());
  SetDecimalSeparator(u',');
}

TEditorSettings::~TEditorSettings() {
  UseFactoryTable(std::nullopt);
  SetDecimalSeparator(u'.');
}

TEditorBench::TEditorBench() {
  mainWindow.resize(800, 560);
  TCalibrationEnv env;
  env.dialogs = &dialogs;
  env.translateSink = [this](std::u16string_view m) { untranslated << ToQString(m); };
  env.dataFolder = DataFolder();
  // Read through a lambda so the editors always get the link that NewLink last made.
  env.link = [this] { return std::static_pointer_cast<ITarn2>(link); };
  env.lang = [this] { return lang; };
  env.setStatus = [this](const std::u16string& s) { status = ToQString(s); };
  env.exchangeStarted = [this] { ++exchanges; };
  editors = new TCalibrationEditors(std::move(env), &mainWindow);
  view = editors->ViewForm;
  texts = editors->TextsForm;
  NewLink();
}

void TEditorBench::NewLink() {
  // Clearing the old link's callback keeps a dropped link from reaching the editors.
  if (link) link->SetOnComplete(nullptr);
  auto p = std::make_unique<TSimComPort>(meter);
  // The link owns the port after the move; port only borrows it.
  port = p.get();
  link = TTarn2Base::Create(std::move(p));
  link->SetOnComplete([this](TOperationType cmd) {
    if (!editors->CmdComplete(cmd)) passedOn.push_back(cmd);
  });
  link->Connect("sim0");
  Pump();
}

TEditorBench::~TEditorBench() {
  if (link) link->SetOnComplete(nullptr);
}

void TEditorBench::Pump() {
  // Loops until a pump handles nothing, since one reply can lead to more.
  while (port->Pump() > 0) {
  }
}

void TEditorBench::ReadNames() {
  link->ReadMatNames();
  Pump();
}

void TEditorBench::ReadCoeffs() {
  link->ReadMatCoeffs();
  Pump();
}

bool TEditorBench::WhileOpen(TEditorForm* form, const std::function<void()>& act) {
  return test::WhileOpen(form, act, 5000);
}

TStringGridView* TEditorBench::CoeffsGrid() const { return view->findChild<TStringGridView*>("CoeffsGrid"); }
TStringGridView* TEditorBench::NamesGrid() const { return texts->findChild<TStringGridView*>("ObjectsGrid"); }

std::vector<std::filesystem::path> TEditorBench::Backups() const {
  std::vector<std::filesystem::path> files;
  for (const TBackupEntry& e : ListBackups(DataFolder())) files.push_back(e.File);
  return files;
}

}  // namespace tarn2::test
