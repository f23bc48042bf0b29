/*
 * Dialog that picks the library place: the data folder's file, another file, or a server, with a
 * Test button that probes the choice off the GUI thread. Choice() reads the widgets, trimmed, each
 * time it is called, and ServerName turns that choice into the connection string a password
 * belongs to. Test starts a detached thread that runs ProbeLibrary and posts the outcome back
 * through the shared mailbox. Deliver drops outcomes from superseded tests by generation, and it
 * may ask for a password once and test again. TryAccept checks the same things as Test and keeps
 * the password only for the server it was given for.
 */
#include "app/LibraryPlaceDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <mutex>
#include <thread>

#include "app/LibraryOpen.h"
#include "base/AtomicFile.h"
#include "base/Utf.h"
#include "i18n/LibraryPlaceTexts.h"
#include "library/ServerAddress.h"
#include "qt/QtText.h"
#include "ui/Dialogs.h"

namespace tarn2 {

// The test's thread reaches the dialog only through the mailbox, under its
// lock, and finds it empty once the dialog is gone: a server that takes its
// time never holds the dialog open.
struct TLibraryPlaceDialog::TMailbox {
  // Held while the destructor clears owner and while a thread checks owner and posts, so the
  // dialog cannot be destroyed between that check and the post.
  std::mutex lock;
  // Set to the dialog in the constructor; null once the destructor has run.
  TLibraryPlaceDialog* owner = nullptr;
};

TLibraryPlaceDialog::TLibraryPlaceDialog(TEnv env, const TLibraryChoice& choice, TLang lang, QWidget* parent)
    : QDialog(parent), env_(std::move(env)), lang_(lang), mailbox_(std::make_shared<TMailbox>()) {
  mailbox_->owner = this;
  setObjectName(QStringLiteral("LibraryPlaceDialog"));
  setWindowTitle(ToQString(msg::LibPlaceDialogTitle[lang]));
  auto* layout = new QVBoxLayout(this);
  if (!env_.variable.empty()) {
    std::u16string text(msg::LibPlaceVariable[lang]);
    text.replace(text.find(u"%1"), 2, FromUtf8(ShownLibraryName(env_.variable)));
    auto* note = new QLabel(ToQString(text), this);
    note->setObjectName(QStringLiteral("LibraryVariable"));
    note->setWordWrap(true);
    layout->addWidget(note);
  }

  // The data-folder choice shows the full path of that file in its label.
  data_ = new QRadioButton(ToQString(msg::LibPlaceDataFile[lang]) + QString::fromStdString(PathText(env_.dataFile)),
                           this);
  data_->setObjectName(QStringLiteral("LibraryDataFile"));
  layout->addWidget(data_);

  file_ = new QRadioButton(ToQString(msg::LibPlaceOtherFile[lang]), this);
  file_->setObjectName(QStringLiteral("LibraryOtherFile"));
  layout->addWidget(file_);
  auto* fileRow = new QHBoxLayout;
  // The 24-pixel left margin indents the file row under its radio button.
  fileRow->setContentsMargins(24, 0, 0, 0);
  path_ = new QLineEdit(QString::fromStdString(choice.File), this);
  path_->setObjectName(QStringLiteral("LibraryPath"));
  path_->setMinimumWidth(320);
  browse_ = new QPushButton(ToQString(msg::LibPlaceBrowse[lang]), this);
  browse_->setObjectName(QStringLiteral("LibraryBrowse"));
  fileRow->addWidget(path_, 1);
  fileRow->addWidget(browse_);
  layout->addLayout(fileRow);

  server_ = new QRadioButton(ToQString(msg::LibPlaceServer[lang]), this);
  server_->setObjectName(QStringLiteral("LibraryServer"));
  layout->addWidget(server_);
  auto* form = new QFormLayout;
  form->setContentsMargins(24, 0, 0, 0);
  const auto field = [&](QLineEdit*& edit, const char* name, const TTextPair& label, const std::string& value) {
    edit = new QLineEdit(QString::fromStdString(value), this);
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(ToQString(label[lang]), edit);
  };
  field(host_, "LibraryHost", msg::LibPlaceHost, choice.Host);
  field(port_, "LibraryPort", msg::LibPlacePort, choice.Port);
  field(database_, "LibraryDatabase", msg::LibPlaceDatabase, choice.Database);
  field(user_, "LibraryUser", msg::LibPlaceUser, choice.User);
  field(options_, "LibraryOptions", msg::LibPlaceOptions, choice.Options);
  host_->setPlaceholderText(QStringLiteral("db.example.local"));
  port_->setPlaceholderText(QStringLiteral("5432"));
  options_->setPlaceholderText(QStringLiteral("sslmode=require connect_timeout=5"));
  auto* passwordNote = new QLabel(ToQString(msg::LibPlacePasswordNote[lang]), this);
  passwordNote->setWordWrap(true);
  form->addRow(passwordNote);
  layout->addLayout(form);

  auto* testRow = new QHBoxLayout;
  test_ = new QPushButton(ToQString(msg::LibPlaceTest[lang]), this);
  test_->setObjectName(QStringLiteral("LibraryTest"));
  testRow->addWidget(test_);
  testRow->addStretch(1);
  layout->addLayout(testRow);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("LibraryTestResult"));
  result_->setWordWrap(true);
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Leaves room for three lines, so the dialog does not resize when a probe's text arrives.
  result_->setMinimumHeight(result_->fontMetrics().lineSpacing() * 3);
  result_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(result_);

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(msg::LibPlaceOk[lang]));
  buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(msg::LibPlaceCancel[lang]));
  layout->addWidget(buttons_);

  switch (choice.Kind) {
    case TLibraryChoice::TKind::DataFolder: data_->setChecked(true); break;
    case TLibraryChoice::TKind::File: file_->setChecked(true); break;
    case TLibraryChoice::TKind::Server: server_->setChecked(true); break;
  }
  // A password given before this dialog belongs to the server chosen then.
  if (choice.Kind == TLibraryChoice::TKind::Server && !env_.password.empty()) {
    password_ = env_.password;
    // passwordFor_ holds the connection string of the server chosen at open; after host or user is
    // edited, ServerName differs and the password no longer applies.
    passwordFor_ = ServerName();
  }
  // Any toggle, including the one that turns a button off, refreshes which fields are enabled.
  for (QRadioButton* b : {data_, file_, server_}) connect(b, &QRadioButton::toggled, this, [this] { Follow(); });
  connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
  connect(test_, &QPushButton::clicked, this, [this] { Test(); });
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] { TryAccept(); });
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Run once here, so the fields start out matching the kind checked above.
  Follow();
}

TLibraryPlaceDialog::~TLibraryPlaceDialog() {
  // Taken under the lock, so a thread already posting finishes before owner is cleared, and any
  // later thread finds it null.
  const std::lock_guard<std::mutex> hold(mailbox_->lock);
  mailbox_->owner = nullptr;
}

TLibraryChoice TLibraryPlaceDialog::Choice() const {
  TLibraryChoice c;
  c.Kind = server_->isChecked() ? TLibraryChoice::TKind::Server
           : file_->isChecked() ? TLibraryChoice::TKind::File
                                : TLibraryChoice::TKind::DataFolder;
  // Every field is read whatever the kind, so switching kinds keeps what was typed; trimming keeps
  // stray spaces out of paths and names.
  c.File = path_->text().trimmed().toStdString();
  c.Host = host_->text().trimmed().toStdString();
  c.Port = port_->text().trimmed().toStdString();
  c.Database = database_->text().trimmed().toStdString();
  c.User = user_->text().trimmed().toStdString();
  c.Options = options_->text().trimmed().toStdString();
  return c;
}

std::string TLibraryPlaceDialog::ServerName() const {
  return PathText(ChosenLibraryPlace(Choice(), env_.dataFile));
}

QString TLibraryPlaceDialog::TestText() const { return result_->text(); }

void TLibraryPlaceDialog::Follow() {
  path_->setEnabled(file_->isChecked());
  browse_->setEnabled(file_->isChecked());
  for (QLineEdit* e : {host_, port_, database_, user_, options_}) e->setEnabled(server_->isChecked());
}

void TLibraryPlaceDialog::Browse() {
  if (!env_.dialogs) return;
  // Browsing starts at the typed path, or at the dialog folder when the path is blank.
  const QString start = path_->text().trimmed().isEmpty() ? env_.folder : path_->text().trimmed();
  const QString chosen = env_.dialogs->OpenFileName(this, ToQString(msg::LibPlaceBrowseTitle[lang_]), start,
                                                    ToQString(msg::LibPlaceBrowseFilter[lang_]));
  if (chosen.isEmpty()) return;
  path_->setText(chosen);
  // Picking a file also selects Other file.
  file_->setChecked(true);
}

void TLibraryPlaceDialog::Test() {
  const TLibraryChoice c = Choice();
  // These are the same checks as in TryAccept; Test only reports them and leaves the focus where
  // it is.
  if (c.Kind == TLibraryChoice::TKind::File && c.File.empty()) {
    result_->setText(ToQString(msg::LibPlaceNeedFile[lang_]));
    return;
  }
  if (c.Kind == TLibraryChoice::TKind::Server && c.Database.empty()) {
    result_->setText(ToQString(msg::LibPlaceNeedDatabase[lang_]));
    return;
  }
  std::string name = PathText(ChosenLibraryPlace(c, env_.dataFile));
  // The password is attached only when it was given for exactly this connection string; after the
  // host changes from A to B, A's password is not sent to B.
  if (c.Kind == TLibraryChoice::TKind::Server && passwordFor_ == name) name = WithPassword(name, password_);
  // Each test raises generation_, and Deliver ignores any outcome carrying an older number, so
  // only the latest test is shown.
  const uint64_t generation = ++generation_;
  testing_ = true;
  kind_.reset();
  test_->setEnabled(false);
  result_->setText(ToQString(msg::LibPlaceTesting[lang_]));
  // The thread captures the mailbox and the name by value, not the dialog. It is detached, and
  // nothing waits for it.
  std::thread([mailbox = mailbox_, name, lang = lang_, generation] {
    const TLibraryProbe probe = ProbeLibrary(name, lang);
    const std::lock_guard<std::mutex> hold(mailbox->lock);
    // The call is queued to the dialog's thread, with the probe copied into it.
    if (TLibraryPlaceDialog* owner = mailbox->owner)
      QMetaObject::invokeMethod(
          owner, [owner, generation, probe] { owner->Deliver(generation, probe); }, Qt::QueuedConnection);
  }).detach();
}

void TLibraryPlaceDialog::Deliver(uint64_t generation, const TLibraryProbe& probe) {
  // Outcomes of superseded tests are dropped without touching the widgets.
  if (generation != generation_) return;
  testing_ = false;
  test_->setEnabled(true);
  kind_ = probe.Kind;
  result_->setText(ToQString(probe.Text));
  // The server wants a password: asked once here, then tried with it.
  if (probe.Kind == TProbeKind::NeedsPassword && !askedHere_ && env_.askPassword) {
    // Set before asking, so a second NeedsPassword, for example after a wrong password, shows its
    // text and emits Tested instead of asking again.
    askedHere_ = true;
    const std::string name = ServerName();
    if (const std::optional<std::string> given = env_.askPassword(ShownLibraryName(name)); given && !given->empty()) {
      password_ = *given;
      passwordFor_ = name;
      // Tested is emitted when this retry's outcome arrives, not now.
      Test();
      return;
    }
  }
  // Tested is emitted only for a final outcome of the latest test.
  emit Tested();
}

void TLibraryPlaceDialog::TryAccept() {
  // Checks the choice like Test does, and also moves the focus to the field that needs filling.
  const TLibraryChoice c = Choice();
  if (c.Kind == TLibraryChoice::TKind::File && c.File.empty()) {
    result_->setText(ToQString(msg::LibPlaceNeedFile[lang_]));
    path_->setFocus();
    return;
  }
  if (c.Kind == TLibraryChoice::TKind::Server && c.Database.empty()) {
    result_->setText(ToQString(msg::LibPlaceNeedDatabase[lang_]));
    database_->setFocus();
    return;
  }
  // A password belongs to the server it was given for.
  if (c.Kind != TLibraryChoice::TKind::Server || passwordFor_ != ServerName()) password_.clear();
  accept();
}

}  // namespace tarn2
