#include "app/General.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>

#include "app/AnalysisCommands.h"
#include "app/ConnectDownloads.h"
#include "app/FailureText.h"
#include "app/FileCommands.h"
#include "app/FileDrop.h"
#include "app/FirstPaint.h"
#include "app/GoalCommands.h"
#include "app/ImportCommands.h"
#include "app/LibraryCommands.h"
#include "app/LibraryPlaceCommands.h"
#include "app/LookCommands.h"
#include "app/MeterCommands.h"
#include "app/MeterSession.h"
#include "app/PlaceCommands.h"
#include "app/ReportCommands.h"
#include "app/ResultCommands.h"
#include "app/ResultDocument.h"
#include "app/ResultFilterBar.h"
#include "app/ResultsPane.h"
#include "app/StatusPanels.h"
#include "app/WindowLibrary.h"
#include "app/WindowSettings.h"
#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Utf.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "qt/SystemComPort.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "ui/MenuKeys.h"
#include "ui/ScreenPlace.h"
#include "ui/StringGridView.h"
#include "ui/TranslateForm.h"
#include "ui/UrlOpener.h"

using namespace tarn2;

namespace {

constexpr int kDesignedClientWidth = 800;
constexpr int kDesignedClientHeight = 541;
constexpr int kCommentHeight = 98;

}  // namespace

TMainForm::TMainForm(TMainFormEnv env, QWidget* parent)
    : QMainWindow(parent),
      env_(std::move(env)),
      settings_(new TWindowSettings(env_.documents, this)),
      Config(settings_->Config),
      library_(std::make_unique<TWindowLibrary>(env_.libraryFile)) {
  InitResources();
  setWindowTitle(QStringLiteral("TARN-2.Connect"));
  // Rendering the icon's sizes for the window manager would hold up the
  // window's first showing; the task bar gets it a moment later.
  AfterFirstPaint(this, 1000, [this] { setWindowIcon(ActionIcon(iconApp)); });
  if (!env_.makePort) env_.makePort = MakeSystemComPort;
  if (!env_.listPorts) env_.listPorts = [] { return std::vector<TPortDevice>{}; };
  if (!env_.openUrl) env_.openUrl = DesktopOpener();
  if (env_.programDir.isEmpty()) env_.programDir = QCoreApplication::applicationDirPath();

  // The session outlives the document: the links the document holds report to it.
  document_ = new TResultDocument([this] { return session_->NewLink(); }, this);
  session_ = new TMeterSession({{env_.listPorts, env_.meterPorts, env_.makePort, env_.probeTimeoutMs, env_.watchPorts},
                                [this] { return Config.Lang; }},
                               document_, this);
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateCentralArea();
  panels_ = new TStatusPanels(this);
  parts_ = {this, &env_, settings_, document_, results_, session_, panels_, sDevSelectBox};
  parts_.library = library_.get();
  CreateCommands();
  drop_ = new TFileDrop(this, [this](const QStringList& names) { OpenArchiveFiles(names); });

  // Designed placement: top left corner, client 800 x 541 below the menu.
  setMinimumSize(kDesignedClientWidth, kDesignedClientHeight);
  setMaximumSize(2560, 1440);
  resize(kDesignedClientWidth, kDesignedClientHeight + menuBar()->sizeHint().height());
  if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().topLeft());

  LoadConfig();
  libraryPlace_->ApplySaved();
  goals_->Load();
  ActionDownloadOnConnect->setChecked(Config.DownloadOnConnect);
  parts_.ShowProgressView();
  // The hidden editors wait for Start, once the window is on screen.
}

TMainForm::~TMainForm() {
  delete reports_;  // its preview is a window of its own, outside the language walk
  if (!configWritten_) SaveConfig();
  // The grid goes with the widgets, after this form is gone: it must not call
  // back. Its signals reach this window only while it is whole.
  delete results_;
}

// The meters are asked first. The hidden editors and the filter's fields are
// made once the scan has connected the meter, while its identity is on the
// way: nothing can ask for them before a meter is selected, and the first
// table after a download still finds them made.
void TMainForm::Start() {
  session_->Start();
  if (env_.archiveFile.isEmpty() || files_->OpenArchiveFile(env_.archiveFile)) meters_->ScanDevices();
  onConnect_->TakeListed();
  meters_->CreateEditors();
  results_->FilterBar()->Build();
  drop_->WatchChildren();  // the filter's fields are made by now
  libraryPlace_->WarnShare();
}

void TMainForm::OpenArchiveFiles(const QStringList& names) { files_->OpenArchiveFiles(names); }

const std::shared_ptr<ITarn2>& TMainForm::DeviceLink() const { return document_->Link(); }

// --- layout -------------------------------------------------------------------

void TMainForm::CreateActions() {
  struct Def {
    QAction*& action;
    const char* name;
    const char16_t* caption;
    const char16_t* hint;  // nullptr: the caption
    QKeySequence shortcut;
    TIcon icon;
  };
  const Def defs[] = {
      {ActionOpen, "ActionOpen", u"Открыть", nullptr, QKeySequence(Qt::CTRL | Qt::Key_O), iconOpen},
      {ActionSave, "ActionSave", u"Сохранить", nullptr, QKeySequence(Qt::CTRL | Qt::Key_S), iconSave},
      {ActionSaveAs, "ActionSaveAs", u"Сохранить как...", nullptr, {}, iconSaveAs},
      {ActionReport, "ActionReport", u"Печать...", u"Напечатать отчёт", QKeySequence(Qt::CTRL | Qt::Key_P), iconReport},
      {ActionCloseFile, "ActionCloseFile", u"Закрыть", nullptr, {}, iconCloseFile},
      {ActionExit, "ActionExit", u"Выход", nullptr, QKeySequence(Qt::ALT | Qt::Key_F4), iconExit},
      {ActionRead, "ActionRead", u"Чтение из прибора", nullptr, {}, iconRead},
      {ActionMatNames, "ActionMatNames", u"Редактирование материалов", nullptr, {}, iconMatNames},
      {ActionMatCoeffs, "ActionMatCoeffs", u"Редактирование коэффициентов", nullptr, {}, iconMatCoeffs},
      {ActionClock, "ActionClock", u"Синхронизация времени", nullptr, {}, iconClock},
      {ActionSetSkin, "ActionSetSkin", u"Внешний вид...", nullptr, {}, iconSetSkin},
      {ActionHelp, "ActionHelp", u"Вызов справки", nullptr, QKeySequence(Qt::Key_F1), iconHelp},
      {ActionAbout, "ActionAbout", u"О программе", nullptr, {}, iconAbout},
      {ActionCopyTable, "ActionCopyTable", u"Копировать таблицу", nullptr, {}, iconCopyTable},
      {ActionCopySelected, "ActionCopySelected", u"Копировать выделенное", nullptr, QKeySequence(Qt::CTRL | Qt::Key_C),
       iconCopySelected},
      {ActionReportSel, "ActionReportSel", u"Отчет по выделенному", u"", {}, iconReportSel},
      {ActionRemove, "ActionRemove", u"Удалить результаты", nullptr, QKeySequence(Qt::Key_Delete), iconRemove},
      {ActionUndoDelete, "ActionUndoDelete", u"Отменить удаление", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Z),
       iconUndoDelete},
      {ActionChart, "ActionChart", u"График", nullptr, {}, iconChart},
      {ActionExport, "ActionExport", u"Экспорт...", nullptr, {}, iconExport},
      {ActionGoals, "ActionGoals", u"Цели сушки...", nullptr, {}, iconCount},  // no icon of its own
      // The results library.
      {ActionImportLibrary, "ActionImportLibrary", u"Импорт в библиотеку...", nullptr, {}, iconCount},
      {ActionAssignPlace, "ActionAssignPlace", u"Назначить объект и точку...", nullptr, {}, iconCount},
      {ActionPlaceColumns, "ActionPlaceColumns", u"Объект и точка в таблице", nullptr, {}, iconCount},
      {ActionDownloadOnConnect, "ActionDownloadOnConnect", u"Считывать при подключении", nullptr, {}, iconCount},
      {ActionLibrary, "ActionLibrary", u"Библиотека...", nullptr, {}, iconCount},
      {ActionDryingLog, "ActionDryingLog", u"Журнал сушки...", nullptr, {}, iconCount},
      {ActionLibraryPlace, "ActionLibraryPlace", u"Библиотека...", nullptr, {}, iconCount},
  };
  for (const Def& d : defs) {
    d.action = new QAction(ActionIcon(d.icon), ToQString(d.caption), this);
    d.action->setObjectName(QString::fromLatin1(d.name));
    const QString hint = d.hint ? ToQString(d.hint) : ToQString(d.caption);
    // Hints are tool tips only: a status tip would paint over the panels.
    d.action->setToolTip(hint);
    if (!d.shortcut.isEmpty()) {
      d.action->setShortcut(d.shortcut);
      d.action->setShortcutContext(Qt::WindowShortcut);
    }
    // Delete belongs to the table: in the comment box or a filter field it
    // deletes text. The table takes the action when it is made.
    if (d.action == ActionRemove) {
      d.action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      continue;
    }
    addAction(d.action);  // shortcuts work wherever the focus is
  }
}

void TMainForm::CreateMenus() {
  QMenuBar* bar = menuBar();
  new TMenuKeys(bar);
  smFile = bar->addMenu(ToQString(u"Файл"));
  smFile->setObjectName(QStringLiteral("smFile"));
  smFile->addActions({ActionOpen, ActionSave, ActionSaveAs, ActionExport, ActionReport});
  smFile->addAction(ActionImportLibrary);
  smFile->addSeparator();
  smFile->addActions({ActionCloseFile, ActionExit});

  smEdit = bar->addMenu(ToQString(u"Правка"));
  smEdit->setObjectName(QStringLiteral("smEdit"));
  smEdit->addAction(ActionUndoDelete);
  smEdit->addSeparator();
  smEdit->addActions({ActionCopyTable, ActionCopySelected, ActionRemove});
  // The results library.
  smEdit->addSeparator();
  smEdit->addActions({ActionAssignPlace, ActionPlaceColumns});
  ActionPlaceColumns->setCheckable(true);
  ActionUndoDelete->setEnabled(false);

  smDevice = bar->addMenu(ToQString(u"Прибор"));
  smDevice->setObjectName(QStringLiteral("smDevice"));
  smDevice->addActions({ActionRead, ActionMatNames, ActionMatCoeffs, ActionClock});

  smAnalysis = bar->addMenu(ToQString(u"Анализ"));
  smAnalysis->setObjectName(QStringLiteral("smAnalysis"));
  smAnalysis->addActions({ActionChart, ActionGoals});
  smAnalysis->addSeparator();
  smAnalysis->addActions({ActionLibrary, ActionDryingLog});

  smParams = bar->addMenu(ToQString(u"Параметры"));
  smParams->setObjectName(QStringLiteral("smParams"));
  smLang = smParams->addMenu(ToQString(u"Язык(Language)"));
  smLang->setObjectName(QStringLiteral("smLang"));
  smLang->setIcon(ActionIcon(iconLangRu));
  // The items carry no flag: a style paints an item's icon over its radio
  // mark. The submenu's icon shows the flag of the active language.
  smRU = smLang->addAction(ToQString(u"Русский"));
  smRU->setObjectName(QStringLiteral("smRU"));
  smEN = smLang->addAction(ToQString(u"English"));
  smEN->setObjectName(QStringLiteral("smEN"));
  // Radio items: the group draws the radio marks. A click toggles the
  // item; the language follows the English item, so a click on a checked
  // English means Russian and one on a checked Russian keeps it.
  auto* langs = new QActionGroup(smLang);
  langs->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (QAction* a : {smRU, smEN}) {
    a->setCheckable(true);
    a->setToolTip(a->text());
    langs->addAction(a);
    connect(a, &QAction::triggered, this, [this] { ActionLangSelectExecute(); });
  }
  smParams->addAction(ActionSetSkin);

  smHelp = bar->addMenu(ToQString(u"Справка"));
  smHelp->setObjectName(QStringLiteral("smHelp"));
  smHelp->addActions({ActionHelp, ActionAbout});

  BasicPopupMenu = new QMenu(this);
  BasicPopupMenu->setObjectName(QStringLiteral("BasicPopupMenu"));
  BasicPopupMenu->addActions({ActionCopyTable, ActionCopySelected, ActionReportSel, ActionRemove, ActionUndoDelete});
  BasicPopupMenu->addAction(ActionAssignPlace);
}

void TMainForm::CreateToolBar() {
  MainToolBar = addToolBar(QStringLiteral("MainToolBar"));
  MainToolBar->setObjectName(QStringLiteral("MainToolBar"));
  MainToolBar->setMovable(false);
  MainToolBar->setFloatable(false);
  MainToolBar->toggleViewAction()->setVisible(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  MainToolBar->setIconSize(QSize(24, 24));
  MainToolBar->setFixedHeight(36);
  MainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  auto addButton = [this](QAction* a) {
    MainToolBar->addAction(a);
    if (auto* b = qobject_cast<QToolButton*>(MainToolBar->widgetForAction(a))) b->setFixedSize(32, 32);
  };
  for (QAction* a : {ActionOpen, ActionSave, ActionReport, ActionCloseFile}) addButton(a);
  sDevSelectBox = new QComboBox(MainToolBar);
  sDevSelectBox->setObjectName(QStringLiteral("sDevSelectBox"));
  sDevSelectBox->setEditable(false);
  sDevSelectBox->setFixedWidth(137);
  MainToolBar->addWidget(sDevSelectBox);
  for (QAction* a : {ActionRead, ActionClock}) addButton(a);
  addButton(ActionChart);
  // The library has no picture of its own: the style's folder stands for it.
  ActionLibrary->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
  addButton(ActionLibrary);
}

void TMainForm::CreateCentralArea() {
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  results_ = new TResultsPane(*document_, kCommentHeight, central);
  outer->addWidget(results_, 1);
  setCentralWidget(central);
  results_->Grid()->addAction(ActionRemove);  // Delete while the table has the focus
}

// Each group of commands gets the parts it works on; the actions and the
// parts' signals reach the groups here.
void TMainForm::CreateCommands() {
  files_ = new TFileCommands(parts_, ActionOpen, ActionSaveAs, this);
  meters_ = new TMeterCommands(parts_, *files_, this);
  rows_ = new TResultCommands(parts_, this);
  analysis_ = new TAnalysisCommands(parts_, ActionExport, this);
  reports_ = new TReportCommands(parts_, this);
  look_ = new TLookCommands(parts_, smParams, this);
  goals_ = new TGoalCommands(parts_, this);
  imports_ = new TImportCommands(parts_, this);
  const auto on = [this](QAction* action, auto command) { connect(action, &QAction::triggered, this, command); };
  on(ActionImportLibrary, [this] { imports_->Import(ActionImportLibrary->text()); });
  placing_ = new TPlaceCommands(parts_, this);
  on(ActionAssignPlace, [this] { placing_->Assign(); });
  connect(ActionPlaceColumns, &QAction::toggled, this, [this](bool on) { results_->SetPlaceColumns(on); });
  onConnect_ = new TConnectDownloads(parts_, this);
  smParams->addAction(ActionDownloadOnConnect);
  ActionDownloadOnConnect->setCheckable(true);
  connect(ActionDownloadOnConnect, &QAction::toggled, this, [this](bool on) {
    Config.DownloadOnConnect = on;
    onConnect_->SetEnabled(on);
  });
  on(ActionOpen, [this] { files_->Open(); });
  on(ActionSave, [this] { files_->Save(); });
  on(ActionSaveAs, [this] { files_->SaveAs(); });
  on(ActionCloseFile, [this] { files_->CloseFile(); });
  connect(ActionExit, &QAction::triggered, this, &QWidget::close);
  on(ActionRead, [this] { meters_->Read(); });
  on(ActionClock, [this] { meters_->Clock(); });
  on(ActionMatNames, [this] { meters_->MatNames(); });
  on(ActionMatCoeffs, [this] { meters_->MatCoeffs(); });
  on(ActionRemove, [this] { rows_->Remove(); });
  on(ActionUndoDelete, [this] { rows_->UndoDelete(); });
  on(ActionCopyTable, [this] { rows_->CopyTable(); });
  on(ActionCopySelected, [this] { rows_->CopySelected(); });
  on(ActionChart, [this] { analysis_->Chart(); });
  on(ActionExport, [this] { analysis_->Export(); });
  on(ActionReport, [this] { reports_->Report(); });
  on(ActionReportSel, [this] { reports_->ReportSel(); });
  on(ActionHelp, [this] { look_->Help(); });
  on(ActionAbout, [this] { look_->About(); });
  on(ActionSetSkin, [this] { look_->SetSkin(); });
  on(ActionGoals, [this] { goals_->Edit(); });
  libraryWindows_ = new TLibraryCommands(parts_, *files_, this);
  on(ActionLibrary, [this] { libraryWindows_->Library(); });
  on(ActionDryingLog, [this] { libraryWindows_->DryingLog({}); });
  libraryPlace_ = new TLibraryPlaceCommands(
      parts_, *libraryWindows_, [this] { return imports_->Running() || session_->Downloading(); }, this);
  smParams->addAction(ActionLibraryPlace);
  on(ActionLibraryPlace, [this] { libraryPlace_->Choose(); });
  connect(goals_, &TGoalCommands::GoalsChanged, this, [this] { libraryWindows_->SetGoals(goals_->Goals()); });
  connect(goals_, &TGoalCommands::GoalsChanged, this, [this] {
    results_->SetGoals(goals_->Goals());
    analysis_->SetGoals(goals_->Goals());
    reports_->SetGoals(goals_->Goals());
  });

  connect(results_, &TResultsPane::Refilled, this, [this] {
    analysis_->ShowShownCount();
    analysis_->FollowResults();
  });
  connect(results_, &TResultsPane::TabChanged, this, [this](int grad) {
    ActionReport->setEnabled(grad == 0);
    ActionReportSel->setEnabled(grad == 0);
  });
  connect(results_, &TResultsPane::SelectionChanged, this, [this] { analysis_->FollowSelection(); });
  connect(results_, &TResultsPane::ContextMenuRequested, this, [this](const QPoint& at) { BasicPopupMenu->popup(at); });
  connect(results_, &TResultsPane::CommentHeightChanged, this, [this](int height) { Config.HorizSplitter = height; });
  connect(document_, &TResultDocument::TitleChanged, this, [this] { parts_.UpdateTitle(); });
  connect(document_, &TResultDocument::UndoChanged, ActionUndoDelete, &QAction::setEnabled);
}

void TMainForm::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  parts_.Relayout();
}

// Qt shows the status tip of a hovered action in the status bar, over the
// panels; the hints are tool tips.
bool TMainForm::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(e);
}

void TMainForm::closeEvent(QCloseEvent* e) {
  if (!files_->KeepOrSaveChanges()) {
    e->ignore();
    return;
  }
  if (!configWritten_) {
    SaveConfig();
    configWritten_ = true;
  }
  QMainWindow::closeEvent(e);
}

void TMainForm::EndOnSignal(int signal, const std::string& signalName) {
  WriteBeforeEnding(signalName);
  // Every loop ends, the nested ones of open boxes and editors too.
  QCoreApplication::exit(128 + signal);
}

std::filesystem::path TMainForm::WriteBeforeEnding(const std::string& signalName) {
  const TLang lang = Config.Lang;
  std::fprintf(stderr, "tarn2-connect: %s%s\n", ToUtf8(msg::EndingOnSignal[lang]).c_str(), signalName.c_str());
  results_->StoreComment();
  std::filesystem::path kept;
  if (document_->Changed()) {
    // Never over a file of the user's: a name of its own beside the settings.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHHmmss"));
    const std::filesystem::path folder = settings_->DataFolder();
    const std::filesystem::path file = folder / ("unsaved-" + stamp.toStdString() + ".tarn2");
    try {
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      document_->Link()->SaveToFile(file);
      kept = file;
      std::fprintf(stderr, "tarn2-connect: %s%s\n", ToUtf8(msg::UnsavedKeptIn[lang]).c_str(), PathText(file).c_str());
    } catch (const EInOutError& e) {
      std::fprintf(stderr, "tarn2-connect: %s\n", e.what());
    }
  }
  if (!configWritten_) {
    SaveConfig();
    configWritten_ = true;
  }
  return kept;
}

// --- configuration ------------------------------------------------------------

void TMainForm::LoadConfig() {
  if (settings_->Load()) {
    results_->SetCommentHeight(Config.HorizSplitter);
    settings_->ApplyPlacement(*this);
  } else {
    look_->ApplySkin();  // the default look, for the first-run language question too
    Config.Lang = env_.chooseLanguage ? TLang(env_.chooseLanguage() == 1 ? enUS : ruRU) : ruRU;
  }
  // The designed size on a screen too small for it (or at a large scale)
  // is fitted into the screen, status bar and all; a saved one was fitted
  // as it was applied.
  if (!Config.Placement) FitOnScreen(this);
  look_->ApplySkin();
  smRU->setChecked(Config.Lang == ruRU);
  smEN->setChecked(Config.Lang == enUS);
  SetLanguage(Config.Lang);
  parts_.SetStatus(msg::Ready[Config.Lang]);
  panels_->SetCount({});
  settings_->InstallTranslators(Config.Lang);
}

void TMainForm::SaveConfig() {
  if (const int height = results_->CommentHeight(); height > 0) Config.HorizSplitter = height;
  try {
    settings_->Save(*this);
  } catch (const EInOutError& e) {
    if (env_.dialogs)
      env_.dialogs->Error(
          this, FileFailureText(msg::CannotWrite, QString::fromStdString(e.Error.Where), e.Error, TLang(CurLang)));
  }
}

// --- language -----------------------------------------------------------------

void TMainForm::SetLanguage(int32_t value) {
  // The title names a file or a meter: not a text the table knows.
  setWindowTitle(QStringLiteral("TARN-2.Connect"));
  SetFormLanguage(this, CurLang, value, env_.translateSink, [this](TLang lang) {
    CurLang = lang;
    smLang->setIcon(LangIcon(lang));
    results_->SetLanguage(lang);
    panels_->SetLanguage(lang);
    analysis_->ShowShownCount();
  });
  reports_->SetLanguage(TLang(CurLang));
  analysis_->SetLanguage(TLang(CurLang));
  libraryWindows_->SetLanguage(TLang(CurLang));
  parts_.UpdateTitle();
}

void TMainForm::ActionLangSelectExecute() {
  Config.Lang = smEN->isChecked() ? enUS : ruRU;
  smRU->setChecked(!smEN->isChecked());
  meters_->Retitle(Config.Lang);
  SetLanguage(Config.Lang);
  meters_->SetEditorsLanguage(Config.Lang);
  look_->SetLanguage(Config.Lang);
  settings_->InstallTranslators(Config.Lang);
  parts_.SetStatus(msg::LanguageChanged[Config.Lang]);
}
