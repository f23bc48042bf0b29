/*
 * Builds the data-folder part of the channel name and the bytes of a hand-over: a four-byte mark,
 * a little-endian 32-bit length and the UTF-8 name. The decoder takes all bytes received so far
 * and tells a message still arriving from bytes that cannot be one.
 */
#include "qt/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QtEndian>
#include <algorithm>

namespace tarn2 {

namespace {

constexpr char kMark[4] = {'T', '2', 'H', 'O'};
constexpr int kHeader = 8;
// Longer than any path a system allows; a length beyond it is not ours.
constexpr quint32 kMaxName = 64 * 1024;

}  // namespace

QString InstanceFolderKey(const QString& dataFolder) {
  // Relative or untidy spellings of one folder give one key, as the absolute path is cleaned
  // first.
  const QByteArray path = QDir::cleanPath(QDir(dataFolder).absolutePath()).toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(16));
}

QByteArray EncodeHandOver(const QString& file) {
  const QByteArray name = file.toUtf8();
  QByteArray out(kMark, sizeof kMark);
  char length[4];
  qToLittleEndian(quint32(name.size()), length);
  out.append(length, 4);
  out.append(name);
  return out;
}

std::optional<QString> DecodeHandOver(const QByteArray& bytes, bool& bad) {
  bad = false;
  // Only what has arrived is compared, so one to three matching bytes count as a start, not as
  // bad.
  const qsizetype mark = std::min<qsizetype>(bytes.size(), sizeof kMark);
  if (QByteArrayView(bytes.constData(), mark) != QByteArrayView(kMark, mark)) {
    bad = true;
    return std::nullopt;
  }
  if (bytes.size() < kHeader) return std::nullopt;
  const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + 4);
  // Bytes past the announced length are bad: a name of 3 bytes makes an 11-byte message, and a
  // 12th byte fails it.
  if (length > kMaxName || bytes.size() > kHeader + qsizetype(length)) {
    bad = true;
    return std::nullopt;
  }
  if (bytes.size() < kHeader + qsizetype(length)) return std::nullopt;
  return QString::fromUtf8(bytes.constData() + kHeader, length);
}

}  // namespace tarn2
