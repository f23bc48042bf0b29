#include "report/GifFile.h"

#include <gif_lib.h>

#include <string>
#include <vector>

#include "base/Errors.h"

namespace tarn2::report {
namespace {

// giflib's output hook: appends to the byte array it was opened with.
int AppendBytes(GifFileType* gif, const GifByteType* data, int size) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size);
  return size;
}

}  // namespace

QByteArray GifBytes(const QImage& image, const QString& fileName) {
  // Qt's own reduction to an indexed image: a report page is black text on
  // white with few greys, which a palette holds without loss that shows.
  const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  QList<QRgb> table = indexed.colorTable();
  int bits = 1;
  while ((1 << bits) < table.size()) ++bits;
  while (table.size() < (1 << bits)) table.append(qRgb(0, 0, 0));

  std::vector<GifColorType> colours;
  for (QRgb c : table) colours.push_back({GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
  ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());

  int error = 0;
  QByteArray bytes;
  GifFileType* gif = EGifOpen(&bytes, AppendBytes, &error);
  bool ok = gif && map;
  if (ok) {
    EGifSetGifVersion(gif, true);
    ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map) != GIF_ERROR &&
         EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < indexed.height(); ++y)
      ok = EGifPutLine(gif, const_cast<GifByteType*>(indexed.constScanLine(y)), indexed.width()) != GIF_ERROR;
    if (!ok) error = gif->Error;
  }
  if (gif && EGifCloseFile(gif, &error) == GIF_ERROR) ok = false;
  GifFreeMapObject(map);
  if (!ok) {
    const std::string where = fileName.toStdString();
    const std::string why = GifErrorString(error) ? GifErrorString(error) : "GIF error";
    throw EInOutError("Cannot write file \"" + where + "\": " + why, TError(TFailure::IoError, where, why));
  }
  return bytes;
}

}  // namespace tarn2::report
