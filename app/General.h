#pragma once
// The main window: its actions, menus and tool bar, the parts it is made of
// wired together, its settings read and written, its language, and its end.
#include <QMainWindow>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MainFormEnv.h"
#include "app/WindowParts.h"
#include "config/Config.h"
#include "device/Tarn2Base.h"

class QAction;
class QComboBox;
class QMenu;
class QToolBar;
namespace tarn2 {
class TAnalysisCommands;
class TFileCommands;
class TFileDrop;
class TGoalCommands;
class TImportCommands;
class TPlaceCommands;
class TConnectDownloads;
class TLibraryCommands;
class TLibraryPlaceCommands;
class TLookCommands;
class TMeterCommands;
class TMeterSession;
class TReportCommands;
class TResultCommands;
class TResultDocument;
class TResultsPane;
class TStatusPanels;
class TWindowLibrary;
class TWindowSettings;
}  // namespace tarn2

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(TMainFormEnv env, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Start-up once the window is shown: the hidden editors, the command-line
  // file and the meter scan.
  void Start();

  // Files dropped on the window or handed over by a second start: one
  // opens as File -> Open opens it, several are merged.
  void OpenArchiveFiles(const QStringList& names);

  void SetLanguage(int32_t value);
  int32_t Language() const { return CurLang; }

  // The program has been told to end by a signal: nobody is asked, the
  // settings are written and unsaved results kept in a file of their own,
  // each failure and the reason go to stderr, and the event loops end with
  // the signal's status.
  void EndOnSignal(int signal, const std::string& signalName);
  // All of that but the end; returns the file that keeps unsaved results
  // (empty when none were unsaved or it could not be written).
  std::filesystem::path WriteBeforeEnding(const std::string& signalName);

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // Tests and benchmarks read the window's state through it; its widgets
  // they find by objectName.
  friend struct TMainFormTestAccess;

  void LoadConfig();
  void SaveConfig();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateCentralArea();
  void CreateCommands();
  void ActionLangSelectExecute();

  // --- state
  TMainFormEnv env_;
  int32_t CurLang = 0;
  tarn2::TWindowSettings* settings_ = nullptr;
  tarn2::TConfig& Config;                      // the settings' record, as the window reads and changes it
  tarn2::TResultDocument* document_ = nullptr;  // the results held, their file and changes
  // The link object: it holds the results and talks to the meter.
  const std::shared_ptr<tarn2::ITarn2>& DeviceLink() const;
  tarn2::TMeterSession* session_ = nullptr;  // the plugged meters, the connection, downloads
  tarn2::TResultsPane* results_ = nullptr;   // tabs, filter, grid and comment box
  tarn2::TStatusPanels* panels_ = nullptr;
  tarn2::TWindowParts parts_;  // what the groups of commands share
  bool configWritten_ = false;

  // --- the groups of commands
  tarn2::TFileCommands* files_ = nullptr;
  tarn2::TMeterCommands* meters_ = nullptr;
  tarn2::TResultCommands* rows_ = nullptr;
  tarn2::TAnalysisCommands* analysis_ = nullptr;
  tarn2::TReportCommands* reports_ = nullptr;
  tarn2::TLookCommands* look_ = nullptr;
  tarn2::TGoalCommands* goals_ = nullptr;
  tarn2::TLibraryCommands* libraryWindows_ = nullptr;

  // --- the results library
  std::unique_ptr<tarn2::TWindowLibrary> library_;
  tarn2::TImportCommands* imports_ = nullptr;
  tarn2::TPlaceCommands* placing_ = nullptr;
  tarn2::TLibraryPlaceCommands* libraryPlace_ = nullptr;
  QAction* ActionImportLibrary = nullptr;
  QAction* ActionAssignPlace = nullptr;
  QAction* ActionPlaceColumns = nullptr;
  tarn2::TConnectDownloads* onConnect_ = nullptr;
  QAction* ActionDownloadOnConnect = nullptr;

  tarn2::TFileDrop* drop_ = nullptr;

  // --- controls
  QMenu* smFile = nullptr;
  QMenu* smEdit = nullptr;
  QMenu* smDevice = nullptr;
  QMenu* smParams = nullptr;
  QMenu* smLang = nullptr;
  QMenu* smHelp = nullptr;
  QMenu* smAnalysis = nullptr;
  QAction* smRU = nullptr;
  QAction* smEN = nullptr;
  QAction* ActionOpen = nullptr;
  QAction* ActionSave = nullptr;
  QAction* ActionSaveAs = nullptr;
  QAction* ActionReport = nullptr;
  QAction* ActionCloseFile = nullptr;
  QAction* ActionExit = nullptr;
  QAction* ActionRead = nullptr;
  QAction* ActionMatNames = nullptr;
  QAction* ActionMatCoeffs = nullptr;
  QAction* ActionClock = nullptr;
  QAction* ActionSetSkin = nullptr;
  QAction* ActionHelp = nullptr;
  QAction* ActionAbout = nullptr;
  QAction* ActionCopyTable = nullptr;
  QAction* ActionCopySelected = nullptr;
  QAction* ActionReportSel = nullptr;
  QAction* ActionRemove = nullptr;
  QAction* ActionUndoDelete = nullptr;
  QAction* ActionChart = nullptr;
  QAction* ActionExport = nullptr;
  QAction* ActionGoals = nullptr;
  QAction* ActionLibrary = nullptr;
  QAction* ActionDryingLog = nullptr;
  QAction* ActionLibraryPlace = nullptr;  // Parameters -> Library...
  QToolBar* MainToolBar = nullptr;
  QComboBox* sDevSelectBox = nullptr;
  QMenu* BasicPopupMenu = nullptr;
};
