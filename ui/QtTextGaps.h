#pragma once
// Texts of Qt's own file dialog that its Russian translation lacks (the
// file types of the list: "Folder", "Drive", "txt File", ...): installed
// after Qt's translation, it fills those gaps and leaves the rest to it.
#include <QTranslator>

namespace tarn2 {

class TQtTextGaps : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }
};

}  // namespace tarn2
