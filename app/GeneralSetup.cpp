// The main window made and closed: its actions, menus, tool bar and parts
// wired together, its settings read and written, and its language.
#include "app/General.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>

#include "app/AboutBox.h"
#include "app/ChartForm.h"
#include "app/FirstPaint.h"
#include "app/MeterSession.h"
#include "app/ResultDocument.h"
#include "app/ResultsPane.h"
#include "app/StatusPanels.h"
#include "app/WindowSettings.h"
#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/Utf.h"
#include "editors/CalibrationEditors.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "qt/SystemComPort.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "ui/MenuKeys.h"
#include "ui/ScreenPlace.h"
#include "ui/ReportPreview.h"
#include "ui/StringGridView.h"
#include "ui/TranslateForm.h"

using namespace tarn2;

namespace {

constexpr int kDesignedClientWidth = 800;
constexpr int kDesignedClientHeight = 541;
constexpr int kCommentHeight = 98;
constexpr int kTitleRoom = 32;  // the title bar above the client area

}  // namespace

TMainForm::TMainForm(TMainFormEnv env, QWidget* parent)
    : QMainWindow(parent),
      env_(std::move(env)),
      Settings(new TWindowSettings(env_.documents, this)),
      Config(Settings->Config) {
  InitResources();
  setWindowTitle(QStringLiteral("TARN-2.Connect"));
  // Rendering the icon's sizes for the window manager would hold up the
  // window's first showing; the task bar gets it a moment later.
  AfterFirstPaint(this, 1000, [this] { setWindowIcon(ActionIcon(iconApp)); });
  if (!env_.makePort) env_.makePort = MakeSystemComPort;
  if (!env_.listPorts) env_.listPorts = [] { return std::vector<TPortDevice>{}; };

  // The session outlives the document: the links the document holds report to it.
  Document = new TResultDocument([this] { return Session->NewLink(); }, this);
  Session = new TMeterSession({{env_.listPorts, env_.meterPorts, env_.makePort, env_.probeTimeoutMs, env_.watchPorts},
                               [this] { return Config.Lang; }},
                              Document, this);
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateCentralArea();
  Panels = new TStatusPanels(this);
  connect(Panels, &TStatusPanels::CancelClicked, this, [this] { ProgressCancelClick(); });
  ConnectCommands();
  CreateLook();


  // Designed placement: top left corner, client 800 x 541 below the menu.
  setMinimumSize(kDesignedClientWidth, kDesignedClientHeight);
  setMaximumSize(2560, 1440);
  resize(kDesignedClientWidth, kDesignedClientHeight + menuBar()->sizeHint().height());
  if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().topLeft());

  LoadConfig();
  ShowProgressView();
  // The hidden editors wait for Start, once the window is on screen.
}

TMainForm::~TMainForm() {
  // The grid goes with the widgets, after this form is gone: it must not call back.
  delete reportPreview_;  // a window of its own, outside the language walk
  if (!configWritten_) SaveConfig();
  // Its signals reach this window only while it is whole.
  delete Results;
}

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
      {ActionRemove, "ActionRemove", u"Удалить результаты", nullptr, {}, iconRemove},
      {ActionUndoDelete, "ActionUndoDelete", u"Отменить удаление", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Z),
       iconUndoDelete},
      {ActionChart, "ActionChart", u"График", nullptr, {}, iconChart},
      {ActionExport, "ActionExport", u"Экспорт...", nullptr, {}, iconExport},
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
    addAction(d.action);  // shortcuts work wherever the focus is
  }
}

void TMainForm::CreateMenus() {
  QMenuBar* bar = menuBar();
  new TMenuKeys(bar);
  smFile = bar->addMenu(ToQString(u"Файл"));
  smFile->setObjectName(QStringLiteral("smFile"));
  smFile->addActions({ActionOpen, ActionSave, ActionSaveAs, ActionExport, ActionReport});
  smFile->addSeparator();
  smFile->addActions({ActionCloseFile, ActionExit});

  smEdit = bar->addMenu(ToQString(u"Правка"));
  smEdit->setObjectName(QStringLiteral("smEdit"));
  smEdit->addAction(ActionUndoDelete);
  smEdit->addSeparator();
  smEdit->addActions({ActionCopyTable, ActionCopySelected, ActionRemove});
  ActionUndoDelete->setEnabled(false);

  smDevice = bar->addMenu(ToQString(u"Прибор"));
  smDevice->setObjectName(QStringLiteral("smDevice"));
  smDevice->addActions({ActionRead, ActionMatNames, ActionMatCoeffs, ActionClock});

  smAnalysis = bar->addMenu(ToQString(u"Анализ"));
  smAnalysis->setObjectName(QStringLiteral("smAnalysis"));
  smAnalysis->addAction(ActionChart);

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
}

void TMainForm::CreateCentralArea() {
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  Results = new TResultsPane(*Document, kCommentHeight, central);
  connect(Results, &TResultsPane::Refilled, this, [this] {
    ShowShownCount();
    FollowResults();
  });
  connect(Results, &TResultsPane::TabChanged, this, [this](int grad) {
    ActionReport->setEnabled(grad == 0);
    ActionReportSel->setEnabled(grad == 0);
  });
  connect(Results, &TResultsPane::SelectionChanged, this, [this] { FollowSelection(); });
  connect(Results, &TResultsPane::ContextMenuRequested, this, [this](const QPoint& at) { BasicPopupMenu->popup(at); });
  connect(Document, &TResultDocument::TitleChanged, this, [this] { UpdateTitle(); });
  connect(Document, &TResultDocument::UndoChanged, ActionUndoDelete, &QAction::setEnabled);
  connect(Results, &TResultsPane::CommentHeightChanged, this, [this](int height) { Config.HorizSplitter = height; });
  outer->addWidget(Results, 1);
  setCentralWidget(central);
}

void TMainForm::ConnectCommands() {
  connect(ActionRead, &QAction::triggered, this, [this] { ActionReadExecute(); });
  connect(ActionClock, &QAction::triggered, this, [this] { ActionClockExecute(); });
  connect(ActionRemove, &QAction::triggered, this, [this] { ActionRemoveExecute(); });
  connect(ActionCopyTable, &QAction::triggered, this,
          [this] { CopyGridRows(Grid().FixedRows(), Grid().RowCount() - Grid().FixedRows()); });
  connect(ActionCopySelected, &QAction::triggered, this, [this] {
    const auto [top, bottom] = Results->SelectedRows();
    if (bottom >= top) CopyGridRows(top, bottom - top + 1);
  });
  connect(ActionOpen, &QAction::triggered, this, [this] { ActionOpenExecute(); });
  connect(ActionSave, &QAction::triggered, this, [this] { ActionSaveExecute(); });
  connect(ActionSaveAs, &QAction::triggered, this, [this] { ActionSaveAsExecute(); });
  connect(ActionCloseFile, &QAction::triggered, this, [this] { ActionCloseFileExecute(); });
  connect(ActionExit, &QAction::triggered, this, &QWidget::close);
  connect(ActionMatNames, &QAction::triggered, this, [this] { ActionMatNamesExecute(); });
  connect(ActionMatCoeffs, &QAction::triggered, this, [this] { ActionMatCoeffsExecute(); });
  connect(ActionHelp, &QAction::triggered, this, [this] { ActionHelpExecute(); });
  connect(ActionUndoDelete, &QAction::triggered, this, [this] { ActionUndoDeleteExecute(); });
  connect(ActionReport, &QAction::triggered, this, [this] { ActionReportExecute(); });
  connect(ActionReportSel, &QAction::triggered, this, [this] { ActionReportSelExecute(); });
  connect(sDevSelectBox, QOverload<int>::of(&QComboBox::activated), this, [this] { sDevSelectBoxChange(); });
  connect(Session, &TMeterSession::DevicesReset, sDevSelectBox, &QComboBox::clear);
  connect(Session, &TMeterSession::DeviceAdded, this, &TMainForm::DeviceAdded);
  connect(Session, &TMeterSession::DeviceRemoved, this, &TMainForm::DeviceRemoved);
  connect(Session, &TMeterSession::MeterGone, this, &TMainForm::MeterGone);
  connect(Session, &TMeterSession::NotResponding, this, &TMainForm::NotResponding);
  connect(Session, &TMeterSession::PortSilent, this, &TMainForm::SetPortSilentStatus);
  connect(Session, &TMeterSession::Completed, this, &TMainForm::CmdComplete);
  connect(ActionChart, &QAction::triggered, this, [this] { ActionChartExecute(); });
  connect(ActionExport, &QAction::triggered, this, [this] { ActionExportExecute(); });
}

// Qt shows the status tip of a hovered action in the status bar, over the
// panels; the hints are tool tips.
bool TMainForm::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(e);
}

void TMainForm::closeEvent(QCloseEvent* e) {
  if (!KeepOrSaveChanges()) {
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
  Results->StoreComment();
  std::filesystem::path kept;
  if (Document->Changed()) {
    // Never over a file of the user's: a name of its own beside the settings.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHHmmss"));
    const std::filesystem::path folder = Settings->DataFolder();
    const std::filesystem::path file = folder / ("unsaved-" + stamp.toStdString() + ".tarn2");
    try {
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      Document->Link()->SaveToFile(file);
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
  if (Settings->Load()) {
    Results->SetCommentHeight(Config.HorizSplitter);
    Settings->ApplyPlacement(*this);
  } else {
    ApplySkin();  // the default look, for the first-run language question too
    Config.Lang = env_.chooseLanguage ? TLang(env_.chooseLanguage() == 1 ? enUS : ruRU) : ruRU;
  }
  // The designed size on a screen too small for it (or at a large scale)
  // is fitted into the screen, status bar and all.
  if (!Config.Placement)
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QSize room = screen->availableGeometry().size();
      if (width() > room.width() || height() + kTitleRoom > room.height()) PlaceOnScreen(this, nullptr);
    }
  ApplySkin();
  smRU->setChecked(Config.Lang == ruRU);
  smEN->setChecked(Config.Lang == enUS);
  SetLanguage(Config.Lang);
  SetStatus(msg::Ready[Config.Lang]);
  Panels->SetCount({});
  Settings->InstallTranslators(Config.Lang);
}

void TMainForm::SaveConfig() {
  if (const int height = Results->CommentHeight(); height > 0) Config.HorizSplitter = height;
  const QString error = Settings->Save(*this);
  if (!error.isEmpty() && env_.dialogs) env_.dialogs->Error(this, error);
}

// --- language -----------------------------------------------------------------

void TMainForm::SetLanguage(int32_t value) {
  // The title names a file or a meter: not a text the table knows.
  setWindowTitle(QStringLiteral("TARN-2.Connect"));
  SetFormLanguage(this, CurLang, value, env_.translateSink, [this](TLang lang) {
    CurLang = lang;
    smLang->setIcon(LangIcon(lang));
    Results->SetLanguage(lang);
    Panels->SetLanguage(lang);
    ShowShownCount();
  });
  if (reportPreview_) reportPreview_->SetLanguage(TLang(CurLang));
  if (ChartForm) ChartForm->SetLanguage(CurLang);
  UpdateTitle();
}

void TMainForm::ActionLangSelectExecute() {
  Config.Lang = smEN->isChecked() ? enUS : ruRU;
  smRU->setChecked(!smEN->isChecked());
  if (DeviceLink()) DeviceLink()->SetLang(Config.Lang);
  // The meters in the device box are titled as the window's title is.
  Session->Retitle(Config.Lang);
  for (size_t i = 0; i < Session->Devices().size() && int(i) < sDevSelectBox->count(); ++i)
    sDevSelectBox->setItemText(int(i), ToQString(Session->Devices()[i].Name));
  SetLanguage(Config.Lang);
  if (Editors) Editors->SetLanguage(Config.Lang);  // created later take it on opening
  if (AboutBox) AboutBox->SetLanguage(Config.Lang);
  Settings->InstallTranslators(Config.Lang);
  SetStatus(msg::LanguageChanged[Config.Lang]);
}
