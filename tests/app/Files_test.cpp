// Saving the results shown, opening and merging archive files, closing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTabBar>

#include "FakeMeters.h"
#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"
#include "support/ScriptedDialogs.h"
#include "ui/StringGridView.h"

namespace tarn2::test {
namespace {

using TKind = TScriptedDialogs::TKind;

const QString kMerge = QStringLiteral("Объединить результаты из файлов/приборов?");
const QString kOverwrite = QStringLiteral("Выбранный файл существует. Перезаписать?");
const QString kUnreadable = QStringLiteral("Файл не читается или испорчен: ");
// The reason under it for a file that ends early.
const QString kEndsEarly = QStringLiteral("\n\nФайл обрывается раньше, чем кончаются его записи.");

QByteArray ReadAll(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The comments of a file's moisture results as a fresh link reads them.
std::vector<std::u16string> FileComments(const QString& name) {
  FakeComPort::State port;
  auto link = TTarn2Base::Create(std::make_unique<FakeComPort>(port));
  std::vector<std::u16string> out;
  if (!link->LoadFromFile(name.toStdString())) return out;
  link->RemoveDuplicates();
  for (const TArchResult& r : link->Store())
    if (r.data.Grad() == 0) out.push_back(r.Comment);
  return out;
}

// A window that has downloaded 4 moisture results from one meter.
class Files : public ::testing::Test {
 protected:
  TMeterWindow w;
  QString dir;
  TMainForm& f() { return *w.form; }
  TScriptedDialogs& dialogs() { return w.env.dialogs; }

  void StartWithDownload() {
    w.meters.Add("ttyACM0", 0x0805, MakeResults(4));
    w.Start();
    ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
  }
  void SetUp() override { dir = w.env.documents.path() + QStringLiteral("/"); }

  // Saves through the dialog under the name given; returns the name written.
  QString SaveAs(const QString& typed) {
    dialogs().File(typed);
    w.Action("ActionSaveAs")->trigger();
    return FormAccess::CurrentFileName(f());
  }
  // kNoDiscard: No to the merge, then No to saving the changes held.
  enum TMerge { kNotAsked, kYes, kNo, kNoDiscard, kCancel };
  void Open(const QString& name, TMerge merge = kNotAsked) {
    dialogs().File(name);
    if (merge == kYes) dialogs().Yes();
    if (merge == kNo || merge == kNoDiscard) dialogs().No();
    if (merge == kNoDiscard) dialogs().No();
    if (merge == kCancel) dialogs().Closed();
    w.Action("ActionOpen")->trigger();
  }
  // A file of n moisture results of its own, with a comment on the newest.
  QString OtherFile(const QString& base, int n, uint32_t firstTime) {
    TMeterWindow other;
    other.meters.Add("ttyACM9", 0x0999, MakeResults(n, {0}, 1, firstTime));
    other.Start(false);
    EXPECT_TRUE(other.WaitStatus(QStringLiteral("Архив прочитан")));
    FormAccess::DeviceLink(*other.form)->SetComment(0, 0, u"'from file'");
    FormAccess::DeviceLink(*other.form)->SaveToFile((dir + base).toStdString());
    return dir + base;
  }
};

TEST_F(Files, SaveAppendsTheExtensionThenSavesWithoutAsking) {
  StartWithDownload();
  w.TypeComment(QStringLiteral("first note"));
  dialogs().File(dir + QStringLiteral("results"));
  w.Action("ActionSave")->trigger();
  const QString name = dir + QStringLiteral("results.tarn2");
  EXPECT_EQ(FormAccess::CurrentFileName(f()), name);
  EXPECT_EQ(w.Status(), QStringLiteral("Файл сохранен"));
  ASSERT_TRUE(QFileInfo::exists(name));
  EXPECT_EQ(FileComments(name), (std::vector<std::u16string>{u"'first note'", u"", u"", u""}));

  // The next save writes there at once, with the box's current text.
  w.TypeComment(QStringLiteral("second"));
  FormAccess::SetStatus(f(), QString());
  w.Action("ActionSave")->trigger();
  EXPECT_EQ(dialogs().Calls().size(), 1);
  EXPECT_EQ(w.Status(), QStringLiteral("Файл сохранен"));
  EXPECT_EQ(FileComments(name), (std::vector<std::u16string>{u"second", u"", u"", u""}));
}

TEST_F(Files, ReopenAndMerge) {
  StartWithDownload();
  const QString mine = SaveAs(dir + QStringLiteral("mine.tarn2"));
  const QString other = OtherFile(QStringLiteral("other.tarn2"), 3, 900000000);

  // Yes: the file's results join those shown.
  Open(other, kYes);
  EXPECT_EQ(dialogs().Questions(), QStringList{kMerge});
  EXPECT_EQ(w.Status(), FileStat(0, 7, 3));
  EXPECT_EQ(w.DataRows(), 7);
  EXPECT_EQ(w.CommentMemo()->toPlainText(), QStringLiteral("from file"));  // the newest, from the file
  EXPECT_TRUE(FormAccess::LoadTypeFile(f()));
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), -1);
  EXPECT_EQ(w.sDevSelectBox()->count(), 1);

  // Yes again with my own file: all of it is already there.
  Open(mine, kYes);
  EXPECT_EQ(w.Status(), FileStat(4, 7, 0));
  EXPECT_EQ(w.DataRows(), 7);

  // No: only the file's results; what the merges brought is not kept.
  Open(other, kNoDiscard);
  EXPECT_EQ(w.Status(), FileStat(0, 3, 3));
  EXPECT_EQ(w.DataRows(), 3);
  EXPECT_FALSE(w.ResultArea()->isHidden());
  EXPECT_EQ(FormAccess::CurrentFileName(f()), other);
  EXPECT_TRUE(dialogs().Errors().isEmpty());
  EXPECT_EQ(dialogs().Unused(), 0);
}

// Save after a merge writes the file opened first, never the merged-in one;
// Cancel (or Escape) on the merge question opens nothing.
TEST_F(Files, AMergeKeepsTheFirstFileAsTheSaveTarget) {
  const QString a = OtherFile(QStringLiteral("a.tarn2"), 3, 800000000);
  const QString b = OtherFile(QStringLiteral("b.tarn2"), 2, 900000000);
  const QByteArray bBefore = ReadAll(b);
  w.Start(false);
  Open(a);
  EXPECT_EQ(f().windowTitle(), QStringLiteral("TARN-2.Connect - a.tarn2"));

  Open(b, kCancel);
  EXPECT_EQ(w.DataRows(), 3);
  EXPECT_EQ(f().windowTitle(), QStringLiteral("TARN-2.Connect - a.tarn2"));

  Open(b, kYes);
  EXPECT_EQ(w.DataRows(), 5);
  EXPECT_EQ(f().windowTitle(), QStringLiteral("TARN-2.Connect - a.tarn2*"));
  EXPECT_EQ(FormAccess::CurrentFileName(f()), a);
  w.Action("ActionSave")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Файл сохранен"));
  EXPECT_EQ(FileComments(a).size(), 5u);
  EXPECT_EQ(ReadAll(b), bBefore);
  EXPECT_EQ(f().windowTitle(), QStringLiteral("TARN-2.Connect - a.tarn2"));
  EXPECT_EQ(dialogs().Questions(), (QStringList{kMerge, kMerge}));
  EXPECT_TRUE(dialogs().Unexpected().isEmpty());
}

TEST_F(Files, ArchiveFileOnTheCommandLineWithAMeterPresent) {
  const QString other = OtherFile(QStringLiteral("arg.tarn2"), 3, 900000000);
  w.formEnv.archiveFile = other;
  auto m = w.meters.Add("ttyACM0", 0x0805, MakeResults(4));
  w.Start();
  Pump(300);
  EXPECT_EQ(w.Status(), FileStat(0, 3, 3));
  EXPECT_EQ(w.sDevSelectBox()->count(), 1);
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), -1);
  EXPECT_FALSE(w.sDevSelectBox()->view()->isVisible());
  EXPECT_EQ(m->opens, 1);  // probed only
  EXPECT_EQ(w.CommentMemo()->toPlainText(), QStringLiteral("from file"));
  EXPECT_EQ(w.DataRows(), 3);

  w.TypeComment(QStringLiteral("edited"));
  w.Action("ActionSave")->trigger();
  EXPECT_TRUE(dialogs().Calls().isEmpty());
  EXPECT_EQ(w.Status(), QStringLiteral("Файл сохранен"));
  EXPECT_EQ(FileComments(other), (std::vector<std::u16string>{u"edited", u"", u""}));
}

TEST_F(Files, UnreadableFileOnTheCommandLineStopsTheStartUp) {
  const QString bad = dir + QStringLiteral("bad.tarn2");
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not an archive");
  file.close();
  w.formEnv.archiveFile = bad;
  w.meters.Add("ttyACM0", 0x0805, MakeResults(4));
  w.Start();
  EXPECT_EQ(dialogs().Errors(),
            QStringList{kUnreadable + bad + QStringLiteral("\n\nФайл не является архивом TARN-2.")});
  EXPECT_EQ(w.sDevSelectBox()->count(), 0);
  EXPECT_TRUE(w.ResultArea()->isHidden());
  // The meter is found by the port poll later, listed but not taken over
  // the file's partial results.
  EXPECT_EQ(ReadAll(bad), QByteArray("not an archive"));
  // The editors that meter's commands open are made all the same.
  EXPECT_NE(f().findChild<QObject*>(QStringLiteral("CalibrationEditors")), nullptr);
}

TEST_F(Files, UpperCaseExtensionIsRefusedAndNothingChanges) {
  StartWithDownload();
  const QString lower = SaveAs(dir + QStringLiteral("upper.tarn2"));
  // Another name too: on Windows UPPER.TARN2 would be upper.tarn2 itself.
  const QString upper = dir + QStringLiteral("OTHER.TARN2");
  ASSERT_TRUE(QFile::copy(lower, upper));
  const QByteArray upperBytes = ReadAll(upper);
  w.TypeComment(QStringLiteral("kept"));
  const QString status = w.Status();
  const auto link = FormAccess::DeviceLink(f());
  Open(upper);
  EXPECT_EQ(dialogs().Errors(), QStringList{kUnreadable + upper});
  EXPECT_TRUE(dialogs().Questions().isEmpty());
  EXPECT_EQ(w.Status(), status);
  EXPECT_EQ(FormAccess::DeviceLink(f()), link);
  EXPECT_FALSE(w.ResultArea()->isHidden());
  EXPECT_EQ(w.DataRows(), 4);
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), 0);
  EXPECT_EQ(w.CommentMemo()->toPlainText(), QStringLiteral("kept"));
  // A later save does not go to the refused file.
  dialogs().Cancel();
  w.Action("ActionSave")->trigger();
  EXPECT_EQ(ReadAll(upper), upperBytes);
}

// A refused file, cut short or with a negative count, changes nothing the
// window holds: its results (even after a No to merging), its empty view,
// its texts. A later open brings just what the good file holds.
TEST_F(Files, RefusedFileChangesNothingTheWindowHolds) {
  StartWithDownload();
  const QString good = SaveAs(dir + QStringLiteral("good.tarn2"));
  const QByteArray bytes = ReadAll(good);
  QByteArray negative = bytes;
  negative[56] = negative[57] = negative[58] = negative[59] = '\xFF';  // the count: -1
  const struct {
    const char* what;
    QByteArray bytes;
  } files[] = {{"cut in the last entry", bytes.left(bytes.size() - 3)}, {"negative count", negative}};
  const struct {
    const char* what;
    bool shown;
    TMerge merge;
  } befores[] = {{"results, merged", true, kYes}, {"results, not merged", true, kNo}, {"nothing", false, kNotAsked}};

  for (const auto& before : befores) {
    for (const auto& file : files) {
      SCOPED_TRACE(std::string(before.what) + ", " + file.what);
      dialogs() = TScriptedDialogs();
      if (before.shown && !FormAccess::DeviceLink(f())) Open(good);
      if (!before.shown) w.Action("ActionCloseFile")->trigger();
      const QString bad = dir + QStringLiteral("bad.tarn2");
      QFile out(bad);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(file.bytes);
      out.close();
      const QString status = w.Status(), title = f().windowTitle(), current = FormAccess::CurrentFileName(f());
      const auto link = FormAccess::DeviceLink(f());
      const int rows = link ? w.DataRows() : 0;

      Open(bad, before.merge);
      EXPECT_EQ(
          dialogs().Errors(),
          QStringList{kUnreadable + bad +
                      (file.bytes == negative ? QStringLiteral("\n\nФайл не является архивом TARN-2.") : kEndsEarly)});
      EXPECT_EQ(w.Status(), status);
      EXPECT_EQ(f().windowTitle(), title);
      EXPECT_EQ(FormAccess::CurrentFileName(f()), current);
      EXPECT_EQ(FormAccess::DeviceLink(f()), link);
      EXPECT_EQ(w.ResultArea()->isHidden(), !before.shown);
      if (link) {
        EXPECT_EQ(w.DataRows(), rows);
      }
      EXPECT_EQ(int(link ? link->GetResultCount() : 0), rows);

      // Nothing of the refused file comes back with the next open.
      Open(good, before.shown ? kYes : kNotAsked);
      EXPECT_EQ(dialogs().Unused(), 0);
      EXPECT_EQ(w.DataRows(), 4);
      EXPECT_EQ(w.Status(), FileStat(before.shown ? 4 : 0, 4, before.shown ? 0 : 4));
    }
  }
}

// The file dialogs open in the folder of the last file opened or saved, in
// this run and in the next; a folder gone by then is not offered, the data
// folder is.
TEST_F(Files, DialogsOpenWhereTheLastFileWas) {
  StartWithDownload();
  const QString a = dir + QStringLiteral("объект А");
  const QString b = dir + QStringLiteral("объект Б");
  ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
  const auto lastFolder = [&] { return dialogs().Calls().constLast().folder; };

  SaveAs(a + QStringLiteral("/one.tarn2"));
  dialogs().Cancel();
  w.Action("ActionOpen")->trigger();
  EXPECT_EQ(lastFolder(), a);
  ASSERT_TRUE(QFile::copy(a + QStringLiteral("/one.tarn2"), b + QStringLiteral("/two.tarn2")));
  Open(b + QStringLiteral("/two.tarn2"), kNo);
  ASSERT_TRUE(dialogs().Errors().isEmpty());
  dialogs().Cancel();
  w.Action("ActionSaveAs")->trigger();
  EXPECT_EQ(lastFolder(), b);

  w.form.reset();
  EXPECT_TRUE(QString::fromUtf8(w.env.ReadConfig()).contains(QStringLiteral("LastFolder=") + b));
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "folder gone" : "folder there");
    if (gone) {
      ASSERT_TRUE(QDir(b).removeRecursively());
    }
    w.Start(false);
    dialogs().Cancel();
    w.Action("ActionOpen")->trigger();
    if (gone)
      EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(lastFolder())),
                QDir::cleanPath(w.env.documents.path() + QStringLiteral("/Quorvel/TARN2")));
    else
      EXPECT_EQ(lastFolder(), b);
    w.form.reset();
  }
}

TEST_F(Files, OtherExtensionIsSavedButNotOpened) {
  StartWithDownload();
  const QString txt = SaveAs(dir + QStringLiteral("notes.txt"));
  EXPECT_EQ(txt, dir + QStringLiteral("notes.txt"));
  EXPECT_TRUE(QFileInfo::exists(txt));
  Open(txt);
  EXPECT_EQ(dialogs().Errors(), QStringList{kUnreadable + txt});
}

TEST_F(Files, OverwriteAnsweredNoWritesNothing) {
  StartWithDownload();
  const QString name = dir + QStringLiteral("exists.tarn2");
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("precious");
  file.close();
  FormAccess::SetStatus(f(), QStringLiteral("before"));
  dialogs().File(name).No();
  w.Action("ActionSaveAs")->trigger();
  EXPECT_EQ(dialogs().Questions(), QStringList{kOverwrite});
  EXPECT_EQ(ReadAll(name), QByteArray("precious"));
  EXPECT_EQ(w.Status(), QStringLiteral("before"));
  EXPECT_TRUE(FormAccess::CurrentFileName(f()).isEmpty());

  dialogs().File(name).Yes();
  w.Action("ActionSaveAs")->trigger();
  EXPECT_NE(ReadAll(name), QByteArray("precious"));
  EXPECT_EQ(w.Status(), QStringLiteral("Файл сохранен"));
}

// The box names the file and says why under it, in the window's language.
TEST_F(Files, SaveIntoAMissingFolderShowsTheErrorAndKeepsTheStatus) {
  StartWithDownload();
  const QString name = dir + QStringLiteral("no/such/folder/x.tarn2");
  for (const auto& [menu, text] :
       {std::pair{"smRU", QStringLiteral("Не удалось записать файл: ") + name + QStringLiteral("\n\nФайл не найден.")},
        std::pair{"smEN",
                  QStringLiteral("Cannot write the file: ") + name + QStringLiteral("\n\nThe file does not exist.")}}) {
    SCOPED_TRACE(menu);
    w.Action(menu)->trigger();
    const qsizetype before = dialogs().Errors().size();
    FormAccess::SetStatus(f(), QStringLiteral("before"));
    dialogs().File(name);
    w.Action("ActionSaveAs")->trigger();
    ASSERT_EQ(dialogs().Errors().size(), before + 1);
    EXPECT_EQ(dialogs().Errors().constLast(), text);
    EXPECT_EQ(w.Status(), QStringLiteral("before"));
    EXPECT_TRUE(FormAccess::CurrentFileName(f()).isEmpty());
  }
}

TEST_F(Files, CloseThenSaveHasNothingToSave) {
  StartWithDownload();
  SaveAs(dir + QStringLiteral("c.tarn2"));
  w.Action("ActionCloseFile")->trigger();
  EXPECT_TRUE(w.ResultArea()->isHidden());
  EXPECT_TRUE(w.ProgressBarLoad()->isHidden()) << "no empty bar at idle";
  EXPECT_EQ(w.sDevSelectBox()->currentIndex(), -1);
  EXPECT_EQ(w.Status(), QStringLiteral("Готов."));
  EXPECT_FALSE(FormAccess::DeviceLink(f()));
  const int calls = dialogs().Calls().size();
  w.Action("ActionSave")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Нечего сохранять"));
  w.Action("ActionSaveAs")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Нечего сохранять"));
  w.Action("ActionRead")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Прибор не выбран"));
  EXPECT_EQ(dialogs().Calls().size(), calls);
}

// A refused file changes nothing the window holds, even after a No to the
// merge question, and is never written over by a later save.
TEST_F(Files, CorruptFileChangesNothingAndIsNotOverwritten) {
  StartWithDownload();
  const QString status = w.Status();
  const auto link = FormAccess::DeviceLink(f());
  const QString bad = dir + QStringLiteral("corrupt.tarn2");
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(7, '\x01'));
  file.close();
  Open(bad, kNo);
  EXPECT_EQ(dialogs().Errors(), QStringList{kUnreadable + bad + kEndsEarly});
  EXPECT_FALSE(w.ResultArea()->isHidden());
  EXPECT_EQ(w.DataRows(), 4);
  EXPECT_EQ(w.Status(), status);
  EXPECT_EQ(FormAccess::DeviceLink(f()), link);
  dialogs().Cancel();
  w.Action("ActionSave")->trigger();  // asks for a name rather than writing over it
  EXPECT_EQ(ReadAll(bad), QByteArray(7, '\x01'));
}

TEST_F(Files, EditorsAfterOpeningAFileNeedAMeter) {
  const QString other = OtherFile(QStringLiteral("e.tarn2"), 2, 900000000);
  w.Start();
  Open(other);
  EXPECT_EQ(w.Status(), FileStat(0, 2, 2));
  w.Action("ActionMatCoeffs")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Прибор не выбран"));
  w.Action("ActionMatNames")->trigger();
  EXPECT_EQ(w.Status(), QStringLiteral("Прибор не выбран"));
}

// The file type of the open and save dialogs is named in the window's
// language; the file saved still gets the one extension.
TEST_F(Files, DialogsNameTheFileTypeInTheWindowLanguage) {
  StartWithDownload();
  for (const auto& [menu, type] : {std::pair{"smRU", QStringLiteral("Файл TARN-2 (*.tarn2)")},
                                   std::pair{"smEN", QStringLiteral("TARN-2 File (*.tarn2)")}}) {
    SCOPED_TRACE(menu);
    w.Action(menu)->trigger();
    dialogs().Cancel().File(dir + QString::fromLatin1(menu));
    w.Action("ActionOpen")->trigger();
    w.Action("ActionSaveAs")->trigger();
    const QList<TScriptedDialogs::TCall>& calls = dialogs().Calls();
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls[calls.size() - 2].kind, TKind::OpenFile);
    EXPECT_EQ(calls[calls.size() - 2].filter, type);
    EXPECT_EQ(calls.constLast().kind, TKind::SaveFile);
    EXPECT_EQ(calls.constLast().filter, type);
    EXPECT_TRUE(QFileInfo::exists(dir + QString::fromLatin1(menu) + QStringLiteral(".tarn2")));
  }
}

}  // namespace
}  // namespace tarn2::test
