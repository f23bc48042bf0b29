#pragma once
// The dialogs of IDialogs answered from a script, for tests and benchmarks
// of windows.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/Dialogs.h"

namespace tarn2 {

// Every box asked for is recorded; a question or file dialog without a
// matching answer next in the script is recorded as unexpected (and
// reported to OnUnexpected), then answered No or cancelled.
class TScriptedDialogs : public IDialogs {
 public:
  enum class TKind { Question, Error, Information, OpenFile, SaveFile };
  struct TCall {
    TKind kind;
    QString text;  // the message, or the title of a file dialog
    QString folder;
    QString filter;
  };

  // Queued answers, used in order.
  TScriptedDialogs& Yes();
  TScriptedDialogs& No();
  TScriptedDialogs& Closed();  // the box closed without a button: not a No, a Cancel
  TScriptedDialogs& File(const QString& name);
  TScriptedDialogs& Cancel();  // a file dialog cancelled

  TChoice YesNoCancel(QWidget* parent, const QString& text) override;
  bool Question(QWidget* parent, const QString& text, bool escapeDeclines = true) override;
  void Error(QWidget* parent, const QString& text) override;
  void Information(QWidget* parent, const QString& text) override;
  QString OpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
  QString SaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;

  const QList<TCall>& Calls() const { return calls_; }
  QStringList Texts(TKind kind) const;
  QStringList Questions() const { return Texts(TKind::Question); }
  QStringList Errors() const { return Texts(TKind::Error); }
  QStringList Informations() const { return Texts(TKind::Information); }
  // Boxes asked for without a scripted answer, and answers never used.
  const QStringList& Unexpected() const { return unexpected_; }
  int Unused() const { return int(script_.size()); }

  std::function<void(const QString& what)> OnUnexpected;

 private:
  enum class TAnswerKind { Yes, No, Closed, File };
  struct TAnswer {
    TAnswerKind kind;
    QString file;
  };
  bool Take(bool wantFile, const QString& what, TAnswer& out);
  QString FileAnswer(TKind kind, const QString& title, const QString& folder, const QString& filter);

  QList<TAnswer> script_;
  QList<TCall> calls_;
  QStringList unexpected_;
};

inline TScriptedDialogs& TScriptedDialogs::Yes() {
  script_.append({TAnswerKind::Yes, {}});
  return *this;
}

inline TScriptedDialogs& TScriptedDialogs::No() {
  script_.append({TAnswerKind::No, {}});
  return *this;
}

inline TScriptedDialogs& TScriptedDialogs::Closed() {
  script_.append({TAnswerKind::Closed, {}});
  return *this;
}

inline TScriptedDialogs& TScriptedDialogs::File(const QString& name) {
  script_.append({TAnswerKind::File, name});
  return *this;
}

inline TScriptedDialogs& TScriptedDialogs::Cancel() { return File(QString()); }

inline bool TScriptedDialogs::Take(bool wantFile, const QString& what, TAnswer& out) {
  if (!script_.isEmpty() && (script_.front().kind == TAnswerKind::File) == wantFile) {
    out = script_.takeFirst();
    return true;
  }
  // A wrong kind of answer next stays in the script: the mismatch shows once.
  unexpected_ << what;
  if (OnUnexpected) OnUnexpected(what);
  return false;
}

inline bool TScriptedDialogs::Question(QWidget*, const QString& text, bool escapeDeclines) {
  calls_.append({TKind::Question, text, {}, {}});
  TAnswer a;
  if (!Take(false, QStringLiteral("question: ") + text, a)) return false;
  // A box closed without a button answers as Escape does in the real one.
  if (a.kind == TAnswerKind::Closed) return !escapeDeclines;
  return a.kind != TAnswerKind::No;
}

inline TChoice TScriptedDialogs::YesNoCancel(QWidget*, const QString& text) {
  calls_.append({TKind::Question, text, {}, {}});
  TAnswer a;
  // Unscripted, the box is cancelled: a test never loses data by surprise.
  if (!Take(false, QStringLiteral("question: ") + text, a)) return TChoice::Cancel;
  return a.kind == TAnswerKind::Yes ? TChoice::Yes : a.kind == TAnswerKind::No ? TChoice::No : TChoice::Cancel;
}

inline void TScriptedDialogs::Error(QWidget*, const QString& text) { calls_.append({TKind::Error, text, {}, {}}); }

inline void TScriptedDialogs::Information(QWidget*, const QString& text) {
  calls_.append({TKind::Information, text, {}, {}});
}

inline QString TScriptedDialogs::FileAnswer(TKind kind, const QString& title, const QString& folder,
                                            const QString& filter) {
  calls_.append({kind, title, folder, filter});
  TAnswer a;
  const QString what = (kind == TKind::OpenFile ? QStringLiteral("open: ") : QStringLiteral("save: ")) + title;
  return Take(true, what, a) ? a.file : QString();
}

inline QString TScriptedDialogs::OpenFileName(QWidget*, const QString& title, const QString& folder,
                                              const QString& filter) {
  return FileAnswer(TKind::OpenFile, title, folder, filter);
}

inline QString TScriptedDialogs::SaveFileName(QWidget*, const QString& title, const QString& folder,
                                              const QString& filter) {
  return FileAnswer(TKind::SaveFile, title, folder, filter);
}

inline QStringList TScriptedDialogs::Texts(TKind kind) const {
  QStringList out;
  for (const TCall& c : calls_)
    if (c.kind == kind) out << c.text;
  return out;
}

}  // namespace tarn2
