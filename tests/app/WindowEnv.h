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
  // Writes the configuration file before the window starts.
  void WriteConfig(const QByteArray& text);
  QByteArray ReadConfig() const;
};

}  // namespace tarn2::test
