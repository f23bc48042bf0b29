#pragma once
// What the main window keeps between runs: the settings file with its
// placement, and where the file dialogs open; and the translators of Qt's
// own dialogs for the chosen language.
#include <QObject>
#include <QString>
#include <filesystem>
#include <vector>

#include "config/Config.h"

class QTranslator;
class QWidget;

namespace tarn2 {

class TWindowSettings : public QObject {
  Q_OBJECT
 public:
  TWindowSettings(std::filesystem::path documents, QObject* parent);
  ~TWindowSettings() override;

  TConfig Config;
  // The results held came from files (or from a meter since pulled out): a
  // meter found later is listed, not taken over. Not kept between runs.
  bool isLoadTypeFile = false;

  // Reads the settings file; false when there is none yet (a first run): the
  // defaults hold then and the data folder is made. An unreadable file
  // reads as defaults; it is written anew at exit.
  bool Load();
  // Writes the settings with the window's placement. Throws EInOutError
  // when the file cannot be written.
  void Save(const QWidget& window);

  std::filesystem::path DataFolder() const;
  // Where the file dialogs open: the last file's folder, while it exists;
  // the data folder after a first run.
  const QString& DialogFolder() const { return dialogFolder_; }
  // The file dialogs open next time where this file lies.
  void RememberFolder(const QString& file);

  // The placement read at start-up, applied to the window while it fits a screen.
  void ApplyPlacement(QWidget& window) const;
  TPlacement CurrentPlacement(const QWidget& window) const;

  // Qt's standard dialogs speak the chosen language too.
  void InstallTranslators(TLang lang);

 private:
  std::filesystem::path documents_;
  QString dialogFolder_;
  std::vector<QTranslator*> translators_;
};

}  // namespace tarn2
