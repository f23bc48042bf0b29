// Files dragged onto the main window from a file manager.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>

#include "FakeMeters.h"
#include "app/FileDrop.h"
#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"

namespace tarn2::test {
namespace {

const QString kMerge = QStringLiteral("Объединить результаты из файлов/приборов?");
const QString kUnreadable = QStringLiteral("Файл не читается или испорчен: ");

// An archive file of n moisture results, their times from firstTime on.
void WriteArchive(const QString& name, int n, uint32_t firstTime) {
  FakeComPort::State port;
  auto link = TTarn2Base::Create(std::make_unique<FakeComPort>(port));
  for (const TBaseResult& r : MakeResults(n, {0}, 1, firstTime)) link->Store().Append(r);
  link->SaveToFile(name.toStdString());
}

std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

struct TDropped {
  bool entered = false;  // the cursor says the drop is taken
  bool dropped = false;
  Qt::DropAction action = Qt::IgnoreAction;
};

// Drags the data over the widget and lets it go, as a file manager does.
TDropped Drop(QWidget* target, const QMimeData& data, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
              Qt::DropAction proposed = Qt::CopyAction) {
  TDropped out;
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
  enter.setDropAction(proposed);
  QCoreApplication::sendEvent(target, &enter);
  out.entered = enter.isAccepted();
  if (!out.entered) return out;
  QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
  drop.setDropAction(proposed);
  QCoreApplication::sendEvent(target, &drop);
  out.dropped = drop.isAccepted();
  out.action = drop.dropAction();
  Pump(50);  // the files open from the event loop, after the drop
  return out;
}

class FileDrop : public ::testing::Test {
 protected:
  TMeterWindow w;
  QString dir;
  QString a, b, c;

  void SetUp() override {
    dir = w.env.documents.path() + QStringLiteral("/");
    a = dir + QStringLiteral("a.tarn2");
    b = dir + QStringLiteral("b b.tarn2");
    c = dir + QStringLiteral("c.tarn2");
    WriteArchive(a, 3, 800000000);
    WriteArchive(b, 2, 900000000);
    WriteArchive(c, 4, 800000000);  // a's three and one more
    w.Start(false);
  }
  TMainForm& f() { return *w.form; }
  TScriptedDialogs& dialogs() { return w.env.dialogs; }
};

// What the window refuses with the cursor: nothing opens, nobody is asked.
TEST_F(FileDrop, RefusesWhatIsNotALocalArchiveFile) {
  QDir(dir).mkdir(QStringLiteral("folder.tarn2"));
  QFile other(dir + QStringLiteral("notes.txt"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  const struct {
    const char* what;
    QList<QUrl> urls;
  } cases[] = {
      {"a folder named like an archive", {QUrl::fromLocalFile(dir + QStringLiteral("folder.tarn2"))}},
      {"another kind of file", {QUrl::fromLocalFile(dir + QStringLiteral("notes.txt"))}},
      {"a file that is not there", {QUrl::fromLocalFile(dir + QStringLiteral("gone.tarn2"))}},
      {"a web address", {QUrl(QStringLiteral("https://example.org/a.tarn2"))}},
      {"an archive beside another file",
       {QUrl::fromLocalFile(a), QUrl::fromLocalFile(dir + QStringLiteral("notes.txt"))}},
      {"no addresses at all", {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const auto data = Urls(k.urls);
    EXPECT_FALSE(Drop(&f(), *data).entered);
    EXPECT_TRUE(DroppedArchives(data.get()).isEmpty());
  }
  QMimeData text;
  text.setText(a);  // a name as text is no file
  EXPECT_FALSE(Drop(&f(), text).entered);
  EXPECT_FALSE(Drop(&f(), *Urls({})).entered);
  EXPECT_FALSE(Drop(&f(), *Urls({QUrl::fromLocalFile(a)}), Qt::MoveAction, Qt::MoveAction).entered)
      << "a source that can only move would lose its file";
  EXPECT_TRUE(dialogs().Calls().isEmpty());
  EXPECT_TRUE(w.ResultArea()->isHidden());
}

TEST_F(FileDrop, OneFileOpensAsFileOpenDoes) {
  // Shift held in the file manager proposes a move: the file is only read,
  // and the source is told so, so that it keeps its file.
  const TDropped d = Drop(&f(), *Urls({QUrl::fromLocalFile(b)}), Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  EXPECT_TRUE(d.entered);
  EXPECT_TRUE(d.dropped);
  EXPECT_EQ(d.action, Qt::CopyAction);
  EXPECT_TRUE(QFile::exists(b));
  EXPECT_EQ(w.Status(), FileStat(0, 2, 2));
  EXPECT_EQ(w.DataRows(), 2);
  EXPECT_EQ(f().windowTitle(), QStringLiteral("TARN-2.Connect - b b.tarn2"));

  // With results held: the question File -> Open asks, and its answer.
  dialogs().No();
  Drop(&f(), *Urls({QUrl::fromLocalFile(a)}));
  EXPECT_EQ(dialogs().Questions(), QStringList{kMerge});
  EXPECT_EQ(w.DataRows(), 3);
  EXPECT_EQ(f().windowTitle(), QStringLiteral("TARN-2.Connect - a.tarn2"));
  EXPECT_EQ(dialogs().Unused(), 0);
}

TEST_F(FileDrop, SeveralFilesAreMergedWithTheirCountsAddedUp) {
  EXPECT_TRUE(Drop(&f(), *Urls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)})).dropped);
  // a: 3 new; b: 2 new; c: 3 duplicates of a's and 1 new.
  EXPECT_EQ(w.Status(), FileStat(3, 6, 6));
  EXPECT_EQ(w.DataRows(), 6);
  EXPECT_TRUE(dialogs().Calls().isEmpty()) << "merged without asking";
  // The first file stays the one Save writes.
  EXPECT_EQ(f().windowTitle(), QStringLiteral("TARN-2.Connect - a.tarn2*"));
}

TEST_F(FileDrop, AFileThatCannotBeReadStopsTheRestWithTheReason) {
  const QString bad = dir + QStringLiteral("bad.tarn2");
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not an archive");
  file.close();
  Drop(&f(), *Urls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(bad), QUrl::fromLocalFile(b)}));
  ASSERT_EQ(dialogs().Errors().size(), 1);
  EXPECT_TRUE(dialogs().Errors()[0].startsWith(kUnreadable + bad + QStringLiteral("\n\n")));
  EXPECT_EQ(w.DataRows(), 3) << "a kept, b not read";
}

// The extension in capitals is taken by the cursor and refused by the open,
// with File -> Open's message; among several, before anything opens.
TEST_F(FileDrop, CapitalExtensionGetsTheOpenMessage) {
  const QString upper = dir + QStringLiteral("UPPER.TARN2");
  ASSERT_TRUE(QFile::copy(a, upper));
  EXPECT_TRUE(Drop(&f(), *Urls({QUrl::fromLocalFile(b), QUrl::fromLocalFile(upper)})).dropped);
  EXPECT_EQ(dialogs().Errors(), QStringList{kUnreadable + upper});
  EXPECT_TRUE(w.ResultArea()->isHidden());
}

// The comment box takes dropped text; a dropped file opens instead of its
// name landing in the comment.
TEST_F(FileDrop, AFileDroppedOnTheCommentBoxOpens) {
  Drop(&f(), *Urls({QUrl::fromLocalFile(a)}));
  w.TypeComment(QStringLiteral("note"));
  dialogs().Yes();
  const TDropped d = Drop(w.CommentMemo()->viewport(), *Urls({QUrl::fromLocalFile(b)}));
  EXPECT_TRUE(d.dropped);
  EXPECT_EQ(w.DataRows(), 5);
  EXPECT_FALSE(w.CommentMemo()->toPlainText().contains(QStringLiteral("b.tarn2")));
  QMimeData text;
  text.setText(QStringLiteral("typed"));
  EXPECT_TRUE(Drop(w.CommentMemo()->viewport(), text).entered) << "text is still the box's own";
}

}  // namespace
}  // namespace tarn2::test
