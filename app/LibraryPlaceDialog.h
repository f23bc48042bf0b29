#pragma once
// Parameters -> Library...: where the window keeps its results library: the
// data folder's file, another file, or a team's server, with a connection
// test that runs off the window's thread.
#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/Config.h"
#include "i18n/Lang.h"
#include "library/LibraryProbe.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarn2 {

class IDialogs;

class TLibraryPlaceDialog : public QDialog {
  Q_OBJECT
 public:
  struct TEnv {
    std::filesystem::path dataFile;  // the data folder's library file
    std::string variable;            // $TARN2_LIBRARY when set: it wins over the choice
    IDialogs* dialogs = nullptr;     // the file chooser
    QString folder;                  // where the chooser opens
    // A password box; nullopt when the user gave none.
    std::function<std::optional<std::string>(const std::string& shownPlace)> askPassword;
    std::string password;  // the password of this run for the server chosen when the dialog opens
  };
  TLibraryPlaceDialog(TEnv env, const TLibraryChoice& choice, TLang lang, QWidget* parent);
  ~TLibraryPlaceDialog() override;

  // The choice as the fields say it now.
  TLibraryChoice Choice() const;
  // The password given for the chosen server in this dialog or before; empty: none.
  const std::string& Password() const { return password_; }

  // Tries the chosen place in the background; Tested() when the answer is in.
  void Test();
  bool Testing() const { return testing_; }
  QString TestText() const;
  std::optional<TProbeKind> TestKind() const { return kind_; }

 signals:
  void Tested();

 private:
  struct TMailbox;
  void Browse();
  void Follow();  // the fields of the kinds not chosen are greyed
  void Deliver(uint64_t generation, const TLibraryProbe& probe);
  void TryAccept();
  std::string ServerName() const;  // the connection string of the fields

  TEnv env_;
  TLang lang_;
  std::string password_;
  std::string passwordFor_;  // the connection string the password was given for
  std::shared_ptr<TMailbox> mailbox_;
  uint64_t generation_ = 0;
  bool testing_ = false;
  bool askedHere_ = false;
  std::optional<TProbeKind> kind_;

  QRadioButton* data_ = nullptr;
  QRadioButton* file_ = nullptr;
  QRadioButton* server_ = nullptr;
  QLineEdit* path_ = nullptr;
  QPushButton* browse_ = nullptr;
  QLineEdit* host_ = nullptr;
  QLineEdit* port_ = nullptr;
  QLineEdit* database_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* options_ = nullptr;
  QPushButton* test_ = nullptr;
  QLabel* result_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace tarn2
