#pragma once
// GIF files, which Qt reads but cannot write: written through giflib.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace tarn2::report {

// The image reduced to a 256-colour palette, as the bytes of a GIF file.
// Throws EInOutError naming fileName, the file the bytes are for, with
// giflib's words when it fails.
QByteArray GifBytes(const QImage& image, const QString& fileName);

}  // namespace tarn2::report
