#pragma once
// The main window's surroundings for tests: a documents folder of its own,
// scripted dialogs and a recorder of "No translate for:" reports.
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "app/General.h"
#include "support/MainFormAccess.h"
#include "support/ScriptedDialogs.h"

namespace tarn2::test {

struct TWindowEnv {
  QTemporaryDir documents;
  TScriptedDialogs dialogs;
  QStringList untranslated;
  int languageChoice = 0;
  int chooserShown = 0;

  TMainFormEnv Env() {
    TMainFormEnv env;
    env.documents = documents.path().toStdString();
    env.dialogs = &dialogs;
    env.translateSink = [this](std::u16string_view m) { untranslated << QString::fromStdU16String(std::u16string(m)); };
    env.chooseLanguage = [this] {
      ++chooserShown;
      return languageChoice;
    };
    return env;
  }
  // A file of the data folder, such as goals.csv or report.ini.
  QString DataFile(const char* name) const;
  // Writes a file of the data folder, the folder too; false when it cannot.
  bool WriteDataFile(const char* name, const QByteArray& text);
  // Writes the configuration file before the window starts.
  void WriteConfig(const QByteArray& text) { WriteDataFile("TARN5.ini", text); }
  QByteArray ReadConfig() const;
};

}  // namespace tarn2::test
