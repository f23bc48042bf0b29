#include "ui/Icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QtGlobal>
#include <array>
#include <cstring>
#include <mutex>

#include "ui/BakedIcons.h"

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
  explicit TDeferredIconEngine(std::function<QIcon()> load) : load_(std::move(load)) {}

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
    auto* copy = new TDeferredIconEngine(load_);
    copy->icon_ = icon_;
    copy->loaded_ = loaded_;
    return copy;
  }

 private:
  const QIcon& Icon() {
    if (!loaded_) {
      icon_ = load_();
      loaded_ = true;
    }
    return icon_;
  }

  std::function<QIcon()> load_;
  QIcon icon_;
  bool loaded_ = false;
};

// An icon of the set: the pre-rendered image where one has the size asked
// for, the scalable file (read when first needed) for any other size.
class TSetIconEngine : public QIconEngine {
 public:
  explicit TSetIconEngine(TIcon id) : id_(id), file_(DeferredIcon([id] { return QIcon(IconPath(id)); })) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const int side = qMin(rect.width(), rect.height());
    QPixmap baked = BakedOrScaled(qRound(side * dpr), mode);
    if (baked.isNull()) return file_.paint(painter, rect, Qt::AlignCenter, mode, state);
    baked.setDevicePixelRatio(dpr);
    QRect square(0, 0, side, side);
    square.moveCenter(rect.center());
    painter->drawPixmap(square, baked);
  }
  // The icons are square: the file need not be read to know it.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = qMin(size.width(), size.height());
    return {side, side};
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    const QPixmap baked = BakedOrScaled(qMin(size.width(), size.height()), mode);
    return baked.isNull() ? file_.pixmap(size, mode, state) : baked;
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    QPixmap baked = BakedOrScaled(qMin(size.width(), size.height()), mode);
    if (baked.isNull()) return file_.pixmap(size, scale, mode, state);
    baked.setDevicePixelRatio(scale);
    return baked;
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return file_.availableSizes(mode, state);
  }
  bool isNull() override { return false; }  // compiled-in files
  QString key() const override { return QStringLiteral("tarn2-set"); }
  QIconEngine* clone() const override { return new TSetIconEngine(*this); }

 private:
  // Where no SVG reader exists (the Windows build has no Qt Svg), a size
  // that was not pre-rendered is the nearest larger image scaled down (or
  // the largest scaled up); elsewhere it is drawn from the file.
  QPixmap BakedOrScaled(int side, QIcon::Mode mode) const {
    QPixmap baked = Baked(side, mode);
    if (!baked.isNull() || side <= 0 || SvgReadable()) return baked;
    const char* file = kIcons[size_t(id_)].file;
    int best = 0;
    for (size_t i = 0; i < kBakedImageCount; ++i) {
      const int size = kBakedImages[i].size;
      if (std::strcmp(kBakedImages[i].file, file) != 0) continue;
      if (best == 0 || (best < side ? size > best : size >= side && size < best)) best = size;
    }
    baked = Baked(best, mode);
    return baked.isNull() ? baked : baked.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  static bool SvgReadable() {
    static const bool readable = QImageReader::supportedImageFormats().contains("svg");
    return readable;
  }

  QPixmap Baked(int side, QIcon::Mode mode) const {
    const char* file = kIcons[size_t(id_)].file;
    for (size_t i = 0; i < kBakedImageCount; ++i) {
      const TBakedImage& b = kBakedImages[i];
      if (b.size != side || std::strcmp(b.file, file) != 0) continue;
      const QImage image(reinterpret_cast<const uchar*>(b.pixels), side, side, side * 4,
                         QImage::Format_ARGB32_Premultiplied);
      QPixmap pixmap = QPixmap::fromImage(image);
      if (mode == QIcon::Normal || !qApp) return pixmap;
      // Disabled and selected looks come from the style, as for any icon.
      QStyleOption option;
      option.palette = QApplication::palette();
      return QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }
    return {};
  }

  TIcon id_;
  QIcon file_;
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
  return IconPath(id).isEmpty() ? QIcon() : QIcon(new TSetIconEngine(id));
}

QIcon DeferredIcon(std::function<QIcon()> load) { return QIcon(new TDeferredIconEngine(std::move(load))); }

QIcon ActionIconByName(const QString& objectName) {
  for (size_t i = 0; i < kIcons.size(); ++i)
    if (objectName == QLatin1String(kIcons[i].owner)) return ActionIcon(TIcon(i));
  return {};
}

QIcon LangIcon(TLang lang) { return ActionIcon(LangIndex(lang) == 1 ? iconLangEn : iconLangRu); }

}  // namespace tarn2
