// Qt Svg is not built for Windows: the chart offers PNG pictures only.
#include "app/SvgPicture.h"

namespace tarn2 {

bool SvgPicturesSupported() { return false; }

bool PaintSvg(QIODevice&, QSize, const QString&, const std::function<void(QPainter&)>&) { return false; }

}  // namespace tarn2
