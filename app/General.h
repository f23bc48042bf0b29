#pragma once
// The main window: configuration, the device link it holds, the device
// list, the result table with its comment box, and the window commands.
#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/DeviceDiscovery.h"
#include "config/Config.h"
#include "device/MeterPorts.h"
#include "device/SilenceWatch.h"
#include "device/Tarn2Base.h"
#include "i18n/trans.h"
#include "qt/LinkWait.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QTabBar;
class QTimer;
class QToolBar;
class QTranslator;
namespace tarn2 {
class TStringGridView;
class IDialogs;
}  // namespace tarn2

// What the main window takes from its surroundings; tests replace each part.
struct TMainFormEnv {
  std::filesystem::path documents;     // the user's documents folder
  tarn2::IDialogs* dialogs = nullptr;  // questions, errors, file choosers
  tarn2::TTranslateSink translateSink;
  std::function<std::unique_ptr<tarn2::TComPort>()> makePort;
  std::function<std::vector<tarn2::TPortDevice>()> listPorts;
  std::vector<std::string> meterPorts;      // --meter-port paths
  QString archiveFile;                      // first command-line word, if any
  std::function<int32_t()> chooseLanguage;  // first run
  int probeTimeoutMs = tarn2::kProbeTimeoutMs;
};

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(TMainFormEnv env, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Start-up after construction: the command-line file and the meter scan.
  void Start();

  void SetLanguage(int32_t value);
  int32_t Language() const { return CurLang; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Tests and benchmarks read the window's state through it; its widgets
  // they find by objectName.
  friend struct TMainFormTestAccess;

  // --- configuration and views
  void LoadConfig();
  void SaveConfig();
  std::filesystem::path GetDataFolder() const;
  void ShowProgressView();
  void ShowTableView();
  bool PrepareLink(tarn2::TDevVersion generation);
  void FormResize();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateCentralArea();
  void CreateStatusBar();
  void ConnectCommands();
  void ApplyPlacement(const tarn2::TPlacement& p);
  tarn2::TPlacement CurrentPlacement() const;
  void LoadLanguageFiles();

  // --- language menu
  void ActionLangSelectExecute();

  // --- device list
  void ScanDevices();
  void UpdateDeviceList(const std::string& port, bool arrived);
  void sDevSelectBoxChange();
  bool MeterSelected();  // says "Device not selected" when not
  std::shared_ptr<tarn2::ITarn2> NewLink();

  // --- results
  void CmdComplete(tarn2::TOperationType CMD);
  void TabControlTableChange();
  void BasicGridSelectCell(int column, int row);
  void StoreComment();
  void DetachComment();
  void ShowComment(int32_t grad, int32_t index);
  void CopyGridRows(int first, int count);
  std::pair<int, int> SelectedRows() const;  // Top, Bottom grid rows
  void ExchangeStarted(bool download);
  void ReplyTimerTimer();

  // --- files
  bool OpenArchiveFile(const QString& FileName);  // false after an error box
  static QString GetFilterExtension(QString filter, int32_t n);
  void SaveDialogPath();

  // Status panel 0.
  void SetStatus(const std::u16string& text);
  QString StatusText() const;

  // --- commands
  void ActionReadExecute();
  void ActionClockExecute();
  void ActionRemoveExecute();
  void ActionOpenExecute();
  void ActionSaveExecute();
  void ActionSaveAsExecute();
  void ActionCloseFileExecute();
  void ActionMatNamesExecute();
  void ActionMatCoeffsExecute();
  void ActionHelpExecute();

  // --- state
  TMainFormEnv env_;
  int32_t lastSelectRow = 0;
  int32_t CurLang = 0;
  int32_t ReportFirstLine = 0;
  int32_t ReportLinesTotal = 0;
  tarn2::TConfig Config;
  std::shared_ptr<tarn2::ITarn2> DeviceLink;
  // The link's own side beyond its interface: port failures, repeats.
  tarn2::TTarn2Base* LinkBase() const { return dynamic_cast<tarn2::TTarn2Base*>(DeviceLink.get()); }
  std::vector<TPortAssoc> DeviceList;  // entries of sDevSelectBox, in order
  QString CurrentFileName;
  QString SaveDialogFileName;
  QString DialogFolder;  // where the file dialogs open: the data folder after a first run
  // The result whose comment the comment box shows, and edits: (kind, index).
  int32_t commentGrad_ = -1;
  int32_t commentIndex_ = -1;
  bool configWritten_ = false;
  bool fitPending_ = false;
  bool downloading_ = false;
  tarn2::TSilenceWatch silenceWatch_;
  std::string connectedPort_;  // the port DeviceLink was connected to
  std::vector<QTranslator*> translators_;
  int StatusPanel0Width = 0;  // half the status bar; the text may run on while no progress shows

  // --- controls
  QMenu* smFile = nullptr;
  QMenu* smDevice = nullptr;
  QMenu* smParams = nullptr;
  QMenu* smLang = nullptr;
  QMenu* smHelp = nullptr;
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
  QToolBar* MainToolBar = nullptr;
  QComboBox* sDevSelectBox = nullptr;
  QWidget* ResultArea = nullptr;
  QTabBar* TabControlTable = nullptr;
  QSplitter* HorizSplitter = nullptr;
  tarn2::TStringGridView* BasicGrid = nullptr;
  QPlainTextEdit* CommentMemo = nullptr;
  QMenu* BasicPopupMenu = nullptr;
  QStatusBar* MainStatusBar = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  QProgressBar* ProgressBarLoad = nullptr;
  QTimer* ReplyTimer = nullptr;           // ticks of silence during an exchange (silenceWatch_)
  TDeviceDiscovery* Discovery = nullptr;  // follows the plugged meters; holds DevChangeTimer
};
