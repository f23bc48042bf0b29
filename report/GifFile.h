#pragma once
// GIF files, which Qt reads but cannot write: written through giflib.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace tarn2::report {

// The image reduced to a 256-colour palette, as the bytes of a GIF file;
// empty with why on failure.
QByteArray GifBytes(const QImage& image, QString* why);

}  // namespace tarn2::report
