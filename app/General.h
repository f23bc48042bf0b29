#pragma once
// The main window: configuration, the device link it holds, the device
// list, the result table with its comment box, and the window commands.
#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DeviceDiscovery.h"
#include "config/Config.h"
#include "device/MeterPorts.h"
#include "device/Tarn2Base.h"
#include "i18n/trans.h"
#include "qt/LinkWait.h"
#include "ui/UrlOpener.h"

class QAction;
class QComboBox;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
namespace tarn2::report {
class TReportPreview;
}  // namespace tarn2::report
namespace tarn2 {
class TAboutBox;
class TCalibrationEditors;
class TChartForm;
class TMeterSession;
class TResultDocument;
class TResultsPane;
class TSkinManager;
class TSkinSelector;
class TStatusPanels;
class TWindowSettings;
class TStringGridView;
class IDialogs;
struct TTextPair;
}  // namespace tarn2

// What the main window takes from its surroundings; tests replace each part.
struct TMainFormEnv {
  std::filesystem::path documents;     // the user's documents folder
  tarn2::IDialogs* dialogs = nullptr;  // questions, errors, file choosers
  tarn2::TTranslateSink translateSink;
  std::function<std::unique_ptr<tarn2::TComPort>()> makePort;
  std::function<std::vector<tarn2::TPortDevice>()> listPorts;
  std::vector<std::string> meterPorts;                      // --meter-port paths
  decltype(TDeviceDiscovery::TEnv::watchPorts) watchPorts;  // none: the port list is polled
  QString archiveFile;                                      // first command-line word, if any
  std::function<int32_t()> chooseLanguage;                  // first run
  int probeTimeoutMs = tarn2::kProbeTimeoutMs;
  tarn2::TUrlOpener openUrl;  // help, mail and web; empty: the desktop's handler
  QString programDir;         // where the help is looked for; empty: the program's folder
};

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(TMainFormEnv env, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Start-up once the window is shown: the hidden editors, the command-line
  // file and the meter scan.
  void Start();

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

  // --- configuration and views
  void LoadConfig();
  void SaveConfig();
  void ShowProgressView();
  void ShowTableView();
  // The merge question; on No, unsaved changes are offered for saving first.
  // False when the user cancels: nothing may change then.
  bool PrepareLink(tarn2::TDevVersion generation);
  bool AskMerge();
  void AdoptLink(std::shared_ptr<tarn2::ITarn2> link);
  // What the window kept about the link it lets go: its port, its exchange.
  void ForgetLinkState();
  void FormResize();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateCentralArea();
  void CreateStatusBar();
  void ConnectCommands();

  // --- language menu
  void ActionLangSelectExecute();

  // --- the calibration editors (GeneralEditors.cpp)
  void CreateEditors();

  // --- device list
  void ScanDevices();
  // "Port ... did not answer as a TARN-2 meter".
  void SetPortSilentStatus(const std::string& port);
  void DeviceAdded(int index, bool pluggedIn);
  void DeviceRemoved(int index);
  void MeterGone(bool duringDownload);
  void sDevSelectBoxChange();
  bool MeterSelected();  // says "Device not selected" when not

  // --- results
  void CmdComplete(tarn2::TOperationType CMD);
  tarn2::TStringGridView& Grid() const;  // the result table
  void CopyGridRows(int first, int count);
  void NotResponding();
  void ShowLoadProgress();
  // Status panel 0 for a download that ended before the meter's archive did.
  void SetIncompleteStatus(const tarn2::TTextPair& why);

  // --- the count of shown results, the chart and the export (GeneralAnalysis.cpp)
  void ShowShownCount();
  void FollowResults();    // the chart window, while open
  void FollowSelection();  // its statistics
  void ActionChartExecute();
  void ActionExportExecute();

  // --- files
  bool OpenArchiveFile(const QString& FileName);  // false after an error box
  static QString GetFilterExtension(QString filter, int32_t n);
  bool SaveDialogPath();             // true once the file is written
  bool SaveTo(const QString& name);  // true once written; an error box otherwise

  // Asks whether to save them before they are dropped; false: the user
  // cancelled, or the save failed, and nothing may be dropped.
  bool KeepOrSaveChanges();
  void UpdateTitle();

  // Status panel 0.
  void SetStatus(const std::u16string& text);

  // --- printed reports
  void ActionReportExecute();
  void ActionReportSelExecute();
  void RunReport(int32_t FirstLine, int32_t LinesTotal);

  // --- commands
  void ActionReadExecute();
  void ActionClockExecute();
  void ActionRemoveExecute();
  void ActionOpenExecute();
  bool ActionSaveExecute();  // true once the file is written
  void ActionSaveAsExecute();
  void ActionCloseFileExecute();
  void ActionMatNamesExecute();
  void ActionMatCoeffsExecute();
  void ActionHelpExecute();
  // --- About and themes (GeneralLook.cpp)
  void CreateLook();  // the About window and the theme chooser, hidden
  void ApplySkin();   // Config.Skin and Config.SkinEnable to the application
  void ActionAboutExecute();
  void ActionSetSkinExecute();
  void sSkinSelector1Change(const QString& name);
  void ActionUndoDeleteExecute();
  void ProgressCancelClick();

  // --- state
  TMainFormEnv env_;
  int32_t CurLang = 0;
  tarn2::TWindowSettings* Settings = nullptr;
  tarn2::TConfig& Config;                      // the settings' record, as the window reads and changes it
  tarn2::TResultDocument* Document = nullptr;  // the results held, their file and changes
  // The link object: it holds the results and talks to the meter.
  const std::shared_ptr<tarn2::ITarn2>& DeviceLink() const;
  tarn2::TMeterSession* Session = nullptr;  // the plugged meters, the connection, downloads
  bool configWritten_ = false;
  QPointer<tarn2::report::TReportPreview> reportPreview_;  // the last one shown, while open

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
  QToolBar* MainToolBar = nullptr;
  QComboBox* sDevSelectBox = nullptr;
  tarn2::TResultsPane* Results = nullptr;  // tabs, filter, grid and comment box
  QMenu* BasicPopupMenu = nullptr;
  tarn2::TStatusPanels* Panels = nullptr;
  tarn2::TCalibrationEditors* Editors = nullptr;  // the coefficient and names editors
  tarn2::TAboutBox* AboutBox = nullptr;
  tarn2::TSkinManager* sSkinManager1 = nullptr;
  tarn2::TSkinSelector* sSkinSelector1 = nullptr;
  tarn2::TChartForm* ChartForm = nullptr;  // made when first asked for
};
