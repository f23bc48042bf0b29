#pragma once
// The main window's status bar: panel 0 with the status messages, panel 1
// with the count of shown results, and between them the download's progress
// bar, its count and its Cancel button.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>

#include "i18n/Lang.h"

class QLabel;
class QMainWindow;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolButton;

namespace tarn2 {

class TStatusPanels : public QObject {
  Q_OBJECT
 public:
  // Makes the status bar and its panels, and gives the bar to the window.
  explicit TStatusPanels(QMainWindow* window);

  // Panel 0's whole text; the panel may show it cut.
  void SetStatus(const QString& text);
  const QString& Status() const { return status_; }
  void SetCount(const QString& text);  // panel 1; empty clears it

  // The bar with the count and Cancel, for a download.
  void ShowDownloadProgress();
  void HideProgress();
  // The count arrives in bursts; it is painted at most every few
  // milliseconds, and never shown older than that.
  void SetProgress(int32_t current, int32_t total);
  void StopProgress();

  void SetLanguage(TLang lang);
  // Places the panels for the status bar's width.
  void Layout();

 signals:
  void CancelClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitStatusText();  // elides panel 0 to its width
  void PaintProgress();

  TLang lang_ = ruRU;
  QString status_;
  int32_t current_ = 0;
  int32_t total_ = 0;
  QStatusBar* MainStatusBar = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  QProgressBar* ProgressBarLoad = nullptr;
  QLabel* ProgressCount = nullptr;        // "120 из 500" beside the bar
  QToolButton* ProgressCancel = nullptr;  // stops a download, keeping what arrived
  QTimer* progressPaint_ = nullptr;       // the count reported since the last paint, shown later
  QElapsedTimer progressPainted_;
  int panel1Width_ = 150;  // as wide as its text needs, at least its designed width
};

}  // namespace tarn2
