#pragma once
// The Library window: the library's meters, sites and downloads on the
// left; on the right a search by meter, site, point, material, dates and
// comment text, run off the window's thread with Cancel, the results it
// found with their count, and "Open in table", which hands them to the main
// window as a new unsaved document.
#include <QAbstractTableModel>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "i18n/Lang.h"
#include "library/Library.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace tarn2 {

class TLibrarySearch;
struct TFoundResults;

// The found results as the window lists them, without copies.
class TFoundModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void SetResults(const TFoundResults* results);
  void SetLanguage(TLang lang);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const TFoundResults* results_ = nullptr;
  TLang lang_ = ruRU;
};

class TLibraryWindow : public QWidget {
  Q_OBJECT
 public:
  struct TEnv {
    std::filesystem::path file;  // the library; empty: none
    // "Open in table": the found results, newest first. Takes them (moves
    // them out) and says true, or leaves them and says false.
    std::function<bool(std::vector<TArchResult>& results)> open;
    // The drying log of a site chosen in the list of sites.
    std::function<void(const std::string& site)> showLog;
  };
  TLibraryWindow(TEnv env, QWidget* parent);
  ~TLibraryWindow() override;

  void SetLanguage(TLang lang);
  TLang Language() const { return lang_; }
  // The lists read again from the library; its state said under them.
  void Refresh();

  // The search as the fields ask for it, or why not in the window's
  // language when a field cannot be read.
  std::variant<TLibraryQuery, QString> QueryOfFields() const;
  void Search();
  void CancelSearch();
  void OpenInTable();
  bool Searching() const;
  // What the last search found, until it is opened in the table.
  const TFoundResults& Found() const;
  // The line under the search: the count found, a failure or the library's state.
  QString Note() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void UpdateTexts();
  void ShowFound();
  void SetBusy(bool busy);
  void ShowProgress(int64_t read, int64_t expected);
  void SayHandedOver();
  void Say(const QString& text);

  TEnv env_;
  TLang lang_ = ruRU;
  TLibrarySearch* search_ = nullptr;
  TFoundModel* model_ = nullptr;
  QTabWidget* lists_ = nullptr;
  QTableWidget* meters_ = nullptr;
  QTableWidget* sites_ = nullptr;
  QTableWidget* downloads_ = nullptr;
  QPushButton* logButton_ = nullptr;
  QLabel* labels_[7] = {};
  QComboBox* meter_ = nullptr;
  QComboBox* site_ = nullptr;
  QLineEdit* point_ = nullptr;
  QLineEdit* material_ = nullptr;
  QCheckBox* useFrom_ = nullptr;
  QCheckBox* useTo_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QLineEdit* text_ = nullptr;
  QPushButton* find_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* open_ = nullptr;
  QProgressBar* busy_ = nullptr;
  QLabel* note_ = nullptr;
  QTableView* found_ = nullptr;
  std::vector<TMeterRow> meterRows_;
  std::vector<TSiteRow> siteRows_;
  std::vector<TDownloadRow> downloadRows_;
  QString problem_;  // why the library could not be read, in the window's language
  int64_t read_ = 0, expected_ = 0;  // the progress of the search running
  size_t handedOver_ = 0;  // the found results last opened in the table, until the next search
};

}  // namespace tarn2
