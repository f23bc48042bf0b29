#include "ui/Icons.h"

#include <QIconEngine>
#include <QtGlobal>
#include <array>
#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace tarn2 {
namespace {

struct IconEntry {
  const char* file;
  const char* owner;  // the window component that shows it
};

constexpr std::array<IconEntry, iconCount> kIcons = {{
    {"open.svg", "ActionOpen"},
    {"save.svg", "ActionSave"},
    {"save-as.svg", "ActionSaveAs"},
    {"print.svg", "ActionReport"},
    {"close-file.svg", "ActionCloseFile"},
    {"exit.svg", "ActionExit"},
    {"read-device.svg", "ActionRead"},
    {"material-names.svg", "ActionMatNames"},
    {"coefficients.svg", "ActionMatCoeffs"},
    {"clock.svg", "ActionClock"},
    {"appearance.svg", "ActionSetSkin"},
    {"help.svg", "ActionHelp"},
    {"about.svg", "ActionAbout"},
    {"copy-table.svg", "ActionCopyTable"},
    {"copy-selected.svg", "ActionCopySelected"},
    {"report-selection.svg", "ActionReportSel"},
    {"remove.svg", "ActionRemove"},
    {"lang-ru.svg", "smRU"},
    {"lang-en.svg", "smEN"},
    {"language.svg", "smLang"},
    {"app.svg", "Application"},
    {"undo-delete.svg", "ActionUndoDelete"},
    {"apply.svg", "ViewForm.ActionSave"},
    {"write-device.svg", "TextsForm.ActionSave"},
    {"clear.svg", "ViewForm.ActionDefault"},
    {"reset-names.svg", "TextsForm.ActionDefault"},
    {"restore-backup.svg", "ActionRestore"},
    {"chart.svg", "ActionChart"},
    {"export.svg", "ActionExport"},
}};

// An icon's file is read when the icon is first drawn, not when an action
// gets it: most icons sit in closed menus and hidden windows, and reading
// them all (with the SVG plugin) would hold up the window's first showing.
class TDeferredIconEngine : public QIconEngine {
 public:
  explicit TDeferredIconEngine(QString path) : path_(std::move(path)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return false; }  // compiled-in files
  QString key() const override { return QStringLiteral("tarn2-deferred"); }
  QIconEngine* clone() const override {
    auto* copy = new TDeferredIconEngine(path_);
    copy->icon_ = icon_;
    return copy;
  }

 private:
  const QIcon& Icon() {
    if (icon_.isNull()) icon_ = QIcon(path_);
    return icon_;
  }

  QString path_;
  QIcon icon_;
};

}  // namespace

void InitResources() {
  static std::once_flag once;
  std::call_once(once, InitIconResources);
}

QString IconPath(TIcon id) {
  if (id < 0 || id >= iconCount) return {};
  return QStringLiteral(":/icons/") + QLatin1String(kIcons[size_t(id)].file);
}

QIcon ActionIcon(TIcon id) {
  InitResources();
  const QString path = IconPath(id);
  return path.isEmpty() ? QIcon() : QIcon(new TDeferredIconEngine(path));
}

QIcon ActionIconByName(const QString& objectName) {
  for (size_t i = 0; i < kIcons.size(); ++i)
    if (objectName == QLatin1String(kIcons[i].owner)) return ActionIcon(TIcon(i));
  return {};
}

QIcon LangIcon(TLang lang) { return ActionIcon(LangIndex(lang) == 1 ? iconLangEn : iconLangRu); }

}  // namespace tarn2
