#pragma once
// GIF files, which Qt reads but cannot write: written through giflib.
#include <QImage>
#include <QString>

namespace tarn2::report {

// The image reduced to a 256-colour palette and written; false with why.
bool WriteGif(const QImage& image, const QString& fileName, QString* why);

}  // namespace tarn2::report
