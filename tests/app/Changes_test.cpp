// The user's own work on the results: unsaved comments and deletions are
// offered for saving before anything drops them, a deletion can be undone,
// and the title says what is shown and whether it is saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTabBar>
#include <QTest>

#include "FakeMeters.h"
#include "device/Tarn2Base.h"
#include "support/FakeComPort.h"
#include "support/ScriptedDialogs.h"
#include "ui/StringGridView.h"

namespace tarn2::test {
namespace {

const QString kSaveChanges = QStringLiteral("Сохранить изменения?");
const QString kMerge = QStringLiteral("Объединить результаты из файлов/приборов?");

// A window that has downloaded 6 results from one meter (moisture, moisture,
// graduation, repeated: 4 rows on tab 0, 2 on tab 1); a second meter with 3
// results of its own is plugged in beside it.
class Changes : public ::testing::Test {
 protected:
  TMeterWindow w;
  QString dir;
  TMainForm& f() { return *w.form; }
  TScriptedDialogs& dialogs() { return w.env.dialogs; }

  void SetUp() override {
    dir = w.env.documents.path() + QStringLiteral("/");
    w.meters.Add("ttyACM0", 0x0805, MakeResults(6, {0, 0, 1}));
    w.meters.Add("ttyACM1", 0x0806, MakeResults(3, {0}, 1, 900000000));
    w.Start();
    ASSERT_TRUE(w.WaitStatus(QStringLiteral("Архив прочитан")));
    w.sDevSelectBox()->hidePopup();
    f().activateWindow();
    QApplication::setActiveWindow(&f());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f()));
  }
  std::u16string Comment(int grad, int index) { return FormAccess::DeviceLink(f())->GetComment(grad, index); }
  void SelectRows(int top, int bottom) { w.BasicGrid()->SetSelection({0, top, w.BasicGrid()->ColCount() - 1, bottom}); }
  // A file of the first meter's results, to open.
  QString SavedCopy(const QString& base) {
    FormAccess::DeviceLink(f())->SaveToFile((dir + base).toStdString());
    return dir + base;
  }
  int Saves() const {
    int n = 0;
    for (const auto& c : w.env.dialogs.Calls()) n += c.kind == TScriptedDialogs::TKind::SaveFile;
    return n;
  }
};

// --- the save-changes question -----------------------------------------------

// What drops the results shown.
enum class TDrop { Close, Exit, CloseButton, OpenNoMerge, DownloadNoMerge };
// The user's work, and the answer to the question.
enum class TAnswer { NothingChanged, Yes, YesThenCancelTheName, No, Cancel };

struct TDropCase {
  TDrop drop;
  TAnswer answer;
};

std::string DropName(const ::testing::TestParamInfo<std::tuple<TDrop, TAnswer>>& info) {
  static const char* drops[] = {"close", "exit", "close_button", "open_no_merge", "download_no_merge"};
  static const char* answers[] = {"unchanged", "yes", "yes_then_no_name", "no", "cancel"};
  return std::string(drops[int(std::get<0>(info.param))]) + "_" + answers[int(std::get<1>(info.param))];
}

class SaveChangesQuestion : public Changes, public ::testing::WithParamInterface<std::tuple<TDrop, TAnswer>> {};

TEST_P(SaveChangesQuestion, AsksOnlyForUnsavedWorkAndDoesWhatTheAnswerSays) {
  const auto [drop, answer] = GetParam();
  const QString other = SavedCopy(QStringLiteral("other.tarn2"));
  if (answer != TAnswer::NothingChanged) {
    SelectRows(2, 2);
    w.Action("ActionRemove")->trigger();
    ASSERT_EQ(w.DataRows(), 3);
  }
  const auto link = FormAccess::DeviceLink(f());
  const QString saved = dir + QStringLiteral("saved.tarn2");

  // The answers, in the order the boxes come.
  if (drop == TDrop::OpenNoMerge) dialogs().File(other).No();
  if (drop == TDrop::DownloadNoMerge) dialogs().No();
  switch (answer) {
    case TAnswer::NothingChanged: break;
    case TAnswer::Yes: dialogs().Yes().File(saved); break;
    case TAnswer::YesThenCancelTheName: dialogs().Yes().Cancel(); break;
    case TAnswer::No: dialogs().No(); break;
    case TAnswer::Cancel: dialogs().Closed(); break;
  }

  bool closed = false;
  switch (drop) {
    case TDrop::Close: w.Action("ActionCloseFile")->trigger(); break;
    case TDrop::Exit: w.Action("ActionExit")->trigger(); break;
    case TDrop::CloseButton: closed = f().close(); break;
    case TDrop::OpenNoMerge: w.Action("ActionOpen")->trigger(); break;
    case TDrop::DownloadNoMerge:
      w.sDevSelectBox()->setCurrentIndex(1);
      FormAccess::sDevSelectBoxChange(f());
      break;
  }
  Pump(20);

  QStringList asked;
  if (drop == TDrop::OpenNoMerge || drop == TDrop::DownloadNoMerge) asked << kMerge;
  if (answer != TAnswer::NothingChanged) asked << kSaveChanges;
  EXPECT_EQ(dialogs().Questions(), asked);
  EXPECT_TRUE(dialogs().Unexpected().isEmpty()) << dialogs().Unexpected().join(u'\n').toStdString();
  EXPECT_EQ(dialogs().Unused(), 0);
  EXPECT_TRUE(dialogs().Errors().isEmpty());

  // Yes saves as Save does: through the file dialog, as no file is open yet.
  EXPECT_EQ(Saves(), answer == TAnswer::Yes || answer == TAnswer::YesThenCancelTheName ? 1 : 0);
  EXPECT_EQ(QFileInfo::exists(saved), answer == TAnswer::Yes);

  const bool kept = answer == TAnswer::Cancel || answer == TAnswer::YesThenCancelTheName;
  if (kept) {
    // Everything stays: the window, its link, its rows and the mark.
    EXPECT_TRUE(f().isVisible());
    EXPECT_EQ(FormAccess::DeviceLink(f()), link);
    EXPECT_FALSE(w.ResultArea()->isHidden());
    EXPECT_EQ(w.DataRows(), 3);
    EXPECT_TRUE(f().windowTitle().endsWith(u'*')) << f().windowTitle().toStdString();
    EXPECT_EQ(w.sDevSelectBox()->currentIndex(), 0);
    return;
  }
  switch (drop) {
    case TDrop::Close:
      EXPECT_FALSE(FormAccess::DeviceLink(f()));
      EXPECT_TRUE(w.ResultArea()->isHidden());
      break;
    case TDrop::Exit:
    case TDrop::CloseButton:
      EXPECT_FALSE(f().isVisible());
      if (drop == TDrop::CloseButton) {
        EXPECT_TRUE(closed);
      }
      break;
    case TDrop::OpenNoMerge:
      EXPECT_NE(FormAccess::DeviceLink(f()), link);
      EXPECT_EQ(w.DataRows(), 4);
      EXPECT_EQ(FormAccess::CurrentFileName(f()), other);
      break;
    case TDrop::DownloadNoMerge:
      ASSERT_TRUE(WaitFor([&] { return w.DataRows() == 3 && !w.ResultArea()->isHidden(); }));
      EXPECT_NE(FormAccess::DeviceLink(f()), link);
      EXPECT_EQ(w.Status(), ArchiveStat(0, 3, 3));
      break;
  }
  if (f().isVisible()) {
    EXPECT_FALSE(f().windowTitle().endsWith(u'*')) << f().windowTitle().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, SaveChangesQuestion,
                         ::testing::Combine(::testing::Values(TDrop::Close, TDrop::Exit, TDrop::CloseButton,
                                                              TDrop::OpenNoMerge, TDrop::DownloadNoMerge),
                                            ::testing::Values(TAnswer::NothingChanged, TAnswer::Yes,
                                                              TAnswer::YesThenCancelTheName, TAnswer::No,
                                                              TAnswer::Cancel)),
                         DropName);

// A typed comment is a change; one typed back to what it was, or one saved, is not.
TEST_F(Changes, TypedCommentsCountUntilSaved) {
  const auto marked = [&] { return f().windowTitle().endsWith(u'*'); };
  const auto type = [&](const QString& text) {
    w.TypeComment(text);
    w.TabControlTable()->setCurrentIndex(1);  // leaving the result stores its comment
    w.TabControlTable()->setCurrentIndex(0);
  };
  type(QString());
  EXPECT_FALSE(marked());
  type(QStringLiteral("wet"));
  EXPECT_TRUE(marked());
  dialogs().File(dir + QStringLiteral("typed.tarn2"));
  w.Action("ActionSave")->trigger();
  EXPECT_FALSE(marked());
  type(QStringLiteral("wet"));
  EXPECT_FALSE(marked());
  type(QStringLiteral("dry"));
  EXPECT_TRUE(marked());
  dialogs().No();
  w.Action("ActionCloseFile")->trigger();
  EXPECT_EQ(dialogs().Questions(), QStringList{kSaveChanges});
}

// Told to end by a signal, the window asks nothing: a typed comment is kept
// in a file of its own beside the settings, never over the user's file, and
// the settings are written.
TEST_F(Changes, EndingOnASignalKeepsUnsavedWorkWithoutAsking) {
  EXPECT_TRUE(f().WriteBeforeEnding("SIGTERM").empty()) << "nothing unsaved yet";
  w.TypeComment(QStringLiteral("wet"));
  w.TabControlTable()->setCurrentIndex(1);
  w.TabControlTable()->setCurrentIndex(0);
  const std::filesystem::path kept = f().WriteBeforeEnding("SIGTERM");
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.parent_path(), std::filesystem::path(w.env.documents.path().toStdString()) / "Quorvel" / "TARN2");
  EXPECT_EQ(kept.filename().string().substr(0, 8), "unsaved-");
  FakeComPort::State port;
  auto back = TTarn2Base::Create(std::make_unique<FakeComPort>(port));
  ASSERT_TRUE(back->LoadFromFile(kept));
  back->RemoveDuplicates();
  EXPECT_EQ(back->GetResultCount(), FormAccess::DeviceLink(f())->GetResultCount());
  bool commentKept = false;
  for (const TArchResult& r : back->Store()) commentKept = commentKept || r.Comment == u"wet";
  EXPECT_TRUE(commentKept);
  EXPECT_TRUE(std::filesystem::is_regular_file(kept.parent_path() / "TARN5.ini"));
  EXPECT_TRUE(dialogs().Calls().isEmpty());
}

// --- undoing a deletion --------------------------------------------------------

TEST_F(Changes, UndoPutsTheDeletedResultsAndCommentsBackInPlace) {
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab);
    w.TabControlTable()->setCurrentIndex(tab);
    const int rows = w.DataRows();
    QStringList before;
    for (int r = 1; r <= rows; ++r) {
      FormAccess::DeviceLink(f())->SetComment(tab, r - 1, u"c" + std::u16string(1, char16_t(u'0' + r)));
      before << w.Row(r);
    }
    const std::u16string other = Comment(1 - tab, 0);
    EXPECT_FALSE(w.Action("ActionUndoDelete")->isEnabled());

    SelectRows(1, rows - 1 > 1 ? 2 : 1);
    const int removed = rows > 2 ? 2 : 1;
    w.Action("ActionRemove")->trigger();
    EXPECT_EQ(w.DataRows(), rows - removed);
    EXPECT_EQ(w.Status(), QStringLiteral("Удалено результатов: ") + QString::number(removed));
    ASSERT_TRUE(w.Action("ActionUndoDelete")->isEnabled());

    w.TabControlTable()->setCurrentIndex(1 - tab);  // undone from the other tab
    QTest::keyClick(&f(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.TabControlTable()->currentIndex(), tab);
    ASSERT_EQ(w.DataRows(), rows);
    QStringList after;
    for (int r = 1; r <= rows; ++r) {
      after << w.Row(r);
      EXPECT_EQ(Comment(tab, r - 1), u"c" + std::u16string(1, char16_t(u'0' + r)));
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(Comment(1 - tab, 0), other);
    EXPECT_EQ(w.Status(), QStringLiteral("Восстановлено результатов: ") + QString::number(removed));
    // The restored block is highlighted, its top row's comment in the box.
    EXPECT_EQ(w.BasicGrid()->Selection().Top, 1);
    EXPECT_EQ(w.CommentMemo()->toPlainText(), QStringLiteral("c1"));
    EXPECT_FALSE(w.Action("ActionUndoDelete")->isEnabled());  // one step only
  }
}

// Once the results change otherwise, the deletion can no longer be undone.
TEST_F(Changes, UndoEndsWhenTheResultsChangeOtherwise) {
  const QString copy = SavedCopy(QStringLiteral("copy.tarn2"));
  struct TStep {
    const char* what;
    std::function<void()> act;
  };
  const TStep steps[] = {
      {"download",
       [&] {
         w.Action("ActionRead")->trigger();
         ASSERT_TRUE(WaitFor([&] { return w.Status().startsWith(QStringLiteral("Архив прочитан")); }));
       }},
      {"merge",
       [&] {
         dialogs().File(copy).Yes();
         w.Action("ActionOpen")->trigger();
       }},
      {"close",
       [&] {
         dialogs().No();
         w.Action("ActionCloseFile")->trigger();
       }},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.what);
    if (!FormAccess::DeviceLink(f())) {
      dialogs().File(copy);
      w.Action("ActionOpen")->trigger();
    }
    SelectRows(1, 1);
    w.Action("ActionRemove")->trigger();
    ASSERT_TRUE(w.Action("ActionUndoDelete")->isEnabled());
    s.act();
    EXPECT_FALSE(w.Action("ActionUndoDelete")->isEnabled());
    const int rows = w.DataRows();
    w.Action("ActionUndoDelete")->trigger();
    EXPECT_EQ(w.DataRows(), rows);
  }
}

// --- the window title --------------------------------------------------------

TEST_F(Changes, TitleNamesWhatIsShownAndMarksUnsavedWork) {
  const QString meter = QStringLiteral("TARN-2.Connect - ") + TFakeMeters::Title(0x0805);
  EXPECT_EQ(f().windowTitle(), meter);
  SelectRows(1, 1);
  w.Action("ActionRemove")->trigger();
  EXPECT_EQ(f().windowTitle(), meter + u'*');
  w.Action("ActionUndoDelete")->trigger();
  EXPECT_EQ(f().windowTitle(), meter + u'*');  // put back, but not saved

  const QString file = QStringLiteral("TARN-2.Connect - Дом 5.tarn2");
  dialogs().File(dir + QStringLiteral("Дом 5.tarn2"));
  w.Action("ActionSaveAs")->trigger();
  EXPECT_EQ(f().windowTitle(), file);
  w.Action("smEN")->trigger();
  EXPECT_EQ(f().windowTitle(), file);
  EXPECT_TRUE(w.env.untranslated.isEmpty()) << w.env.untranslated.join(u'\n').toStdString();  // not walked
  w.TypeComment(QStringLiteral("x"));
  w.TabControlTable()->setCurrentIndex(1);
  EXPECT_EQ(f().windowTitle(), file + u'*');
  w.Action("ActionSave")->trigger();
  EXPECT_EQ(f().windowTitle(), file);

  w.Action("ActionCloseFile")->trigger();
  EXPECT_EQ(f().windowTitle(), QStringLiteral("TARN-2.Connect"));
  // A meter's title is in the window's language.
  w.sDevSelectBox()->setCurrentIndex(0);
  FormAccess::sDevSelectBoxChange(f());
  ASSERT_TRUE(w.WaitStatus(QStringLiteral("Archive readed")));
  EXPECT_EQ(f().windowTitle(), QStringLiteral("TARN-2.Connect - ") + TFakeMeters::Title(0x0805, enUS));
}

}  // namespace
}  // namespace tarn2::test
