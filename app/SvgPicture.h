#pragma once
// Pictures as SVG drawings, where the platform's Qt has the SVG module (the
// Windows build has not).
#include <QIODevice>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

namespace tarn2 {

bool SvgPicturesSupported();

// Paints a picture of size through paint into out as an SVG drawing; false
// where SVG is not supported.
bool PaintSvg(QIODevice& out, QSize size, const QString& title, const std::function<void(QPainter&)>& paint);

}  // namespace tarn2
