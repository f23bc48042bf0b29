#pragma once
// The message boxes and file dialogs that windows show, behind one small
// interface so that tests can answer them.
#include <QString>
#include <QStringList>

class QWidget;

namespace tarn2 {

enum class TChoice { Yes, No, Cancel };

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  // A question with Yes, No and Cancel; Escape and the close button cancel.
  virtual TChoice YesNoCancel(QWidget* parent, const QString& text) = 0;
  // A Yes/No question; true unless the answer is No. Escape and the close
  // button answer No when escapeDeclines is set, else they decline nothing.
  virtual bool Question(QWidget* parent, const QString& text, bool escapeDeclines = true) = 0;
  virtual void Error(QWidget* parent, const QString& text) = 0;
  virtual void Information(QWidget* parent, const QString& text) = 0;
  // The chosen file name, or an empty text when the user cancels.
  virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter) = 0;
  // Several files chosen at once; empty when the user cancels.
  virtual QStringList OpenFileNames(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& filter) {
    const QString one = OpenFileName(parent, title, folder, filter);
    return one.isEmpty() ? QStringList() : QStringList{one};
  }
  // Never asks about overwriting: the program asks its own question.
  virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter) = 0;
  // SaveFileName that also tells which of the ";;"-separated filters the
  // user chose; an empty chosen filter when the dialog does not say.
  virtual QString SaveFileNameAs(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                                 QString& chosenFilter) {
    chosenFilter.clear();
    return SaveFileName(parent, title, folder, filter);
  }
};

// Message boxes titled with the application's display name, and the
// platform's file dialogs.
class TQtDialogs : public IDialogs {
 public:
  // From now on nobody is asked: messages go to stderr, questions are
  // declined, file dialogs cancelled. For a program that has been told to end.
  void Silence() { silent_ = true; }

  TChoice YesNoCancel(QWidget* parent, const QString& text) override;
  bool Question(QWidget* parent, const QString& text, bool escapeDeclines = true) override;
  void Error(QWidget* parent, const QString& text) override;
  void Information(QWidget* parent, const QString& text) override;
  QString OpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
  QStringList OpenFileNames(QWidget* parent, const QString& title, const QString& folder,
                            const QString& filter) override;
  QString SaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
  QString SaveFileNameAs(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                         QString& chosenFilter) override;

 private:
  bool silent_ = false;
};

}  // namespace tarn2
