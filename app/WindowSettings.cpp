#include "app/WindowSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "config/IniFile.h"
#include "ui/QtTextGaps.h"
#include "ui/ScreenPlace.h"

namespace tarn2 {

namespace {

QRect NormalRect(const TPlacement& p) {
  return QRect(QPoint(p.normalLeft, p.normalTop), QPoint(p.normalRight - 1, p.normalBottom - 1));
}

}  // namespace

TWindowSettings::TWindowSettings(std::filesystem::path documents, QObject* parent)
    : QObject(parent), documents_(std::move(documents)) {}

TWindowSettings::~TWindowSettings() {
  for (QTranslator* t : translators_) QCoreApplication::removeTranslator(t);
}

std::filesystem::path TWindowSettings::DataFolder() const { return tarn2::DataFolder(documents_); }

bool TWindowSettings::Load() {
  const std::filesystem::path file = ConfigFilePath(documents_);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    Config = TConfig{};
    dialogFolder_ = QString::fromStdString(PathText(DataFolder()));
    std::filesystem::create_directories(DataFolder(), ec);
    return false;
  }
  TIniFile ini;
  try {
    ini = TIniFile::Load(file);
  } catch (const EInOutError&) {
  }
  Config = ReadConfig(ini);
  const QString last = QString::fromStdString(Config.LastFolder);
  // Without a folder of its own a dialog would open wherever the program was
  // started from.
  dialogFolder_ = !last.isEmpty() && QFileInfo(last).isDir() ? last : QString::fromStdString(PathText(DataFolder()));
  return true;
}

// Keys of the file that the program does not know are kept.
void TWindowSettings::Save(const QWidget& window) {
  const std::filesystem::path file = ConfigFilePath(documents_);
  TIniFile ini;
  try {
    std::error_code ec;
    std::filesystem::create_directories(DataFolder(), ec);
    ini = TIniFile::Load(file);
  } catch (const EInOutError&) {
  }
  WriteConfig(ini, Config, CurrentPlacement(window));
  ini.Save(file);
}

void TWindowSettings::RememberFolder(const QString& file) {
  dialogFolder_ = QFileInfo(file).absolutePath();
  Config.LastFolder = dialogFolder_.toStdString();
}

// The normal rectangle holds the frame's top left corner and the size of the
// window inside its frame: the frame is known only once the window is shown,
// so a rectangle of the outer size would grow the window by its frame on
// every run.
void TWindowSettings::ApplyPlacement(QWidget& window) const {
  if (!Config.Placement) return;
  const TPlacement& p = *Config.Placement;
  const QRect rect = NormalRect(p);
  bool onScreen = false;
  for (const QScreen* s : QGuiApplication::screens()) onScreen = onScreen || s->availableGeometry().intersects(rect);
  // Smaller than the window may be, unless a small screen made it so.
  const QSize least = window.minimumSize().boundedTo(RoomOnScreen(&window, rect.center()));
  if (!onScreen || rect.width() < least.width() || rect.height() < least.height()) return;
  window.move(rect.topLeft());
  window.resize(rect.size());
  // Saved on a larger screen, or with another screen beside it.
  FitOnScreen(&window);
  // A window closed while minimised opens normal: starting as a task bar
  // button alone would look like a failed start.
  if (p.showCmd == 3) window.setWindowState(Qt::WindowMaximized);
}

TPlacement TWindowSettings::CurrentPlacement(const QWidget& window) const {
  TPlacement p;
  QRect normal = window.geometry();
  normal.moveTopLeft(window.pos());
  if (window.isMaximized() || window.isMinimized()) {
    normal = window.normalGeometry();
    // A window that opened maximised got its normal rectangle before it had
    // a frame: that is the rectangle applied at start-up, as it stands.
    if (!Config.Placement || normal != NormalRect(*Config.Placement))
      normal.translate(window.pos() - window.geometry().topLeft());
  }
  p.normalLeft = normal.left();
  p.normalTop = normal.top();
  p.normalRight = normal.left() + normal.width();
  p.normalBottom = normal.top() + normal.height();
  p.showCmd = window.isMaximized() ? 3 : window.isMinimized() ? 2 : 1;
  p.minX = p.minY = p.maxX = p.maxY = -1;
  return p;
}

void TWindowSettings::InstallTranslators(TLang lang) {
  for (QTranslator* t : translators_) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
  translators_.clear();
  // Qt's own texts (its file dialogs): shipped beside the program where
  // Qt is (Windows), else Qt's installed translations.
  const QLocale locale(lang == enUS ? QLocale::English : QLocale::Russian);
  for (const QString& folder : {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    auto* qt = new QTranslator(this);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      QCoreApplication::installTranslator(qt);
      translators_.push_back(qt);
      break;
    }
    delete qt;
  }
  // Searched before Qt's own: what that lacks, in Russian.
  if (lang == ruRU) {
    auto* gaps = new TQtTextGaps(this);
    QCoreApplication::installTranslator(gaps);
    translators_.push_back(gaps);
  }
}

}  // namespace tarn2
