// Build tool: renders the scalable icons at the sizes the window draws them
// and writes them as a C++ source of pixel arrays, so that the program shows
// its tool bar and menus without reading an image through a plugin.
//   tarn2-iconbake OUTPUT.cpp SIZES FILE.svg...   (SIZES like "16,24,32,48")
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

namespace {

int Fail(const QString& message) {
  std::fprintf(stderr, "tarn2-iconbake: %s\n", qPrintable(message));
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "minimal");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 4) return Fail(QStringLiteral("usage: tarn2-iconbake OUTPUT.cpp SIZES FILE.svg..."));
  QList<int> sizes;
  for (const QString& s : args[2].split(QLatin1Char(','))) {
    bool ok = false;
    sizes << s.toInt(&ok);
    if (!ok || sizes.back() <= 0) return Fail(QStringLiteral("bad size list: ") + args[2]);
  }

  QString out;
  QTextStream text(&out);
  text << "// Made by tarn2-iconbake from the icon set at build time.\n"
          "#include \"ui/BakedIcons.h\"\n\n"
          "namespace tarn2 {\nnamespace {\n\n";
  QStringList entries;
  int n = 0;
  for (int i = 3; i < args.size(); ++i) {
    QSvgRenderer svg(args[i]);
    if (!svg.isValid()) return Fail(QStringLiteral("cannot read ") + args[i]);
    // The program measures icons as squares without reading them.
    if (svg.defaultSize().width() != svg.defaultSize().height()) return Fail(QStringLiteral("not square: ") + args[i]);
    for (int size : sizes) {
      QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      svg.render(&painter);
      painter.end();
      text << "const uint32_t kImage" << n << "[] = {";
      for (int y = 0; y < size; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        text << "\n   ";
        for (int x = 0; x < size; ++x) {
          if (line[x] == 0)
            text << " 0,";
          else
            text << " 0x" << QString::number(line[x], 16) << "u,";
        }
      }
      text << "};\n";
      entries << QStringLiteral("    {\"%1\", %2, kImage%3},").arg(QFileInfo(args[i]).fileName()).arg(size).arg(n);
      ++n;
    }
  }
  text << "\n}  // namespace\n\nconst TBakedImage kBakedImages[] = {\n"
       << entries.join(QLatin1Char('\n')) << "\n};\nconst size_t kBakedImageCount = " << n
       << ";\n\n}  // namespace tarn2\n";
  text.flush();

  QSaveFile file(args[1]);
  if (!file.open(QIODevice::WriteOnly) || file.write(out.toUtf8()) < 0 || !file.commit())
    return Fail(QStringLiteral("cannot write ") + args[1]);
  return 0;
}
