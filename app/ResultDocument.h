#pragma once
// The results the window holds, without any widget: the link object that
// holds them, the file they were opened from or saved to, whether they have
// unsaved changes, and the last deletion, which can be undone.
#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "device/Tarn2Base.h"
#include "i18n/Messages.h"

namespace tarn2 {

class TResultDocument : public QObject {
  Q_OBJECT
 public:
  // makeLink: a new, empty link object, for a file opened without merging.
  explicit TResultDocument(std::function<std::shared_ptr<ITarn2>()> makeLink, QObject* parent = nullptr);

  // The link object that holds the results; none while nothing is held.
  const std::shared_ptr<ITarn2>& Link() const { return DeviceLink; }
  bool Held() const { return DeviceLink != nullptr; }
  size_t Count() const;  // results held
  const std::vector<TArchResult>* Results() const;
  // The store of the results held, which the link keeps; none while nothing
  // is held. Shared with the link: a view keeps it alive while it shows it.
  std::shared_ptr<const TResultStore> Store() const;

  // A new link replaces the results held, with their file, changes and deletion.
  void Adopt(std::shared_ptr<ITarn2> link);
  // Lets the results go.
  void Close();
  // Results gathered elsewhere (a search of the library) held as a new
  // document with no file yet: unsaved, named by origin until saved.
  void AdoptResults(std::vector<TArchResult> results, const TTextPair& origin);
  // What the results are while they have no file; none for a file or a meter.
  const std::optional<TTextPair>& Origin() const { return origin_; }
  // What Open gives: the counts of a file read, or why it was refused.
  using TOpened = std::variant<TArchDupStat, TError>;
  // Reads an archive file, into the results held (merge) or in place of
  // them; all or nothing: a refused file changes nothing and gives no
  // counts, only why. Duplicates go: the counts say how many. The file
  // becomes the document's file unless it was merged in: new results merged
  // in are unsaved changes of the file held.
  TOpened Open(const QString& path, bool merge);
  // Writes the results to a file, which becomes the document's file. Throws
  // EInOutError when it cannot be written; the document stays as it was.
  void Save(const QString& path);
  // A download into the held link has ended: duplicates go.
  TArchDupStat DownloadEnded();

  // Takes the results at these store places out, kept for Undo; how many went.
  size_t Remove(int32_t grad, const std::vector<size_t>& places);
  bool CanUndo() const { return undo_.has_value(); }
  // Puts the last deletion back: its kind and the places of its results
  // then; none when there is nothing to undo or the results changed since.
  struct TRestored {
    int32_t grad = 0;
    std::vector<size_t> places;
  };
  std::optional<TRestored> Undo();
  void ForgetUndo();

  // The comment of the result at a store place; empty past the results.
  std::u16string Comment(size_t place) const;
  // Marks the results changed when the text differs.
  void SetComment(size_t place, const std::u16string& text);

  const QString& FileName() const { return fileName_; }
  void ForgetFile();
  bool Changed() const { return changed_ && DeviceLink; }
  void SetChanged(bool changed);

 signals:
  // Before the results are reordered, replaced or cut: what refers to a
  // result by its place lets go of it.
  void AboutToChange();
  void TitleChanged();  // the file, the link or the changed flag
  void UndoChanged(bool available);

 private:
  std::function<std::shared_ptr<ITarn2>()> makeLink_;
  std::shared_ptr<ITarn2> DeviceLink;
  QString fileName_;
  std::optional<TTextPair> origin_;
  bool changed_ = false;
  struct TUndoDelete {
    TRemovedResults removed;
    int32_t grad = 0;
  };
  std::optional<TUndoDelete> undo_;  // the last deletion, until the results change otherwise
};

}  // namespace tarn2
