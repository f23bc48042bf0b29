/*
 * Writes a picture as SVG: the caller paints onto a generator whose view box spans the size, and
 * the painter ends the drawing when it leaves scope.
 */
#include <QPainter>
#include <QSvgGenerator>

#include "app/SvgPicture.h"

namespace tarn2 {

bool SvgPicturesSupported() { return true; }

bool PaintSvg(QIODevice& out, QSize size, const QString& title, const std::function<void(QPainter&)>& paint) {
  QSvgGenerator gen;
  gen.setOutputDevice(&out);
  gen.setSize(size);
  gen.setViewBox(QRect(QPoint(0, 0), size));
  gen.setTitle(title);
  QPainter painter(&gen);
  paint(painter);
  return true;
}

}  // namespace tarn2
