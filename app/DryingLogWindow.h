#pragma once
// The drying log window of a site: the site chosen at the top, the log's
// table (points down the side, days across, each cell tinted by its
// verdict, the day each point reached its goal) over the chart of each
// point's moisture with its goal band, and the log printed or written as
// PDF with the site's and the report's details.
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "i18n/Lang.h"
#include "report/DryingLogReport.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tarn2 {

class IDialogs;
class TResultPlot;

class TDryingLogWindow : public QWidget {
  Q_OBJECT
 public:
  struct TEnv {
    std::filesystem::path file;  // the library; empty: none
    IDialogs* dialogs = nullptr;
    std::function<QString()> folder;               // where the file dialog opens
    std::function<void(const QString&)> remember;  // a file written: its folder is the next start
    std::function<TReportDetails()> details;       // the report details kept for reports
  };
  TDryingLogWindow(TEnv env, QWidget* parent);

  // Reads the library's sites again and shows the log of this one (the
  // first when empty or unknown).
  void ShowSite(const std::string& site);
  void SetGoals(std::shared_ptr<const TDryingGoals> goals);
  void SetLanguage(TLang lang);

  // What the window shows, as the report would print it now.
  report::TDryingLogReport Report() const;
  QTableWidget* Table() const { return table_; }
  TResultPlot* Plot() const { return plot_; }
  QString Note() const;
  // Asks for a file and writes the PDF; false when nothing was written.
  bool SavePdf();
  bool WritePdf(const QString& file);  // false after an error box
  void Print();

 private:
  void Load();
  void Fill();
  void UpdateTexts();

  TEnv env_;
  TLang lang_ = ruRU;
  std::shared_ptr<const TDryingGoals> goals_;
  std::string site_;
  TSite details_;
  TDryingLog log_;
  QString problem_;
  QComboBox* sites_ = nullptr;
  QLabel* note_ = nullptr;
  QTableWidget* table_ = nullptr;
  TResultPlot* plot_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* pdf_ = nullptr;
};

}  // namespace tarn2
