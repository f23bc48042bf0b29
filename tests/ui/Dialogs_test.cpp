/*
 * Checks two dialog implementations: TScriptedDialogs, which answers each call from a queue of
 * scripted replies and records every call, and TQtDialogs, which shows real Qt boxes. The Qt tests
 * use WithModal, where a 10 ms timer polls for the active modal widget while the blocking dialog
 * call runs its own event loop, then clicks, presses keys or closes the dialog so the call
 * returns. The fixture sets the application display name for each test and restores it afterwards,
 * so window titles can be checked.
 */
#include "ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "support/ScriptedDialogs.h"

namespace tarn2 {
namespace {

using TKind = TScriptedDialogs::TKind;

TEST(ScriptedDialogs, AnswersInOrderAndRecordsWhatWasAsked) {
  TScriptedDialogs d;
  // Replies are consumed in order, one per call that needs an answer.
  d.Yes().No().Closed().File("/tmp/a.tarn2").Cancel();
  EXPECT_TRUE(d.Question(nullptr, "Merge?"));
  EXPECT_FALSE(d.Question(nullptr, "Overwrite?"));
  // Closed without a button: only an explicit No declines, unless Escape does.
  EXPECT_TRUE(d.Question(nullptr, "Again?", false));
  d.Error(nullptr, "Broken");
  EXPECT_EQ(d.OpenFileName(nullptr, "Open", "/home", "TARN-2 File (*.tarn2)"), "/tmp/a.tarn2");
  EXPECT_EQ(d.SaveFileName(nullptr, "Save", "/home", "TARN-2 File (*.tarn2)"), "");
  d.Information(nullptr, "Done");

  EXPECT_EQ(d.Questions(), (QStringList{"Merge?", "Overwrite?", "Again?"}));
  EXPECT_EQ(d.Errors(), QStringList{"Broken"});
  EXPECT_EQ(d.Informations(), QStringList{"Done"});
  // Seven calls are recorded, including Error and Information, which take no reply; index 4 is the
  // open dialog, after three questions and the error.
  ASSERT_EQ(d.Calls().size(), 7);
  EXPECT_EQ(d.Calls()[4].kind, TKind::OpenFile);
  EXPECT_EQ(d.Calls()[4].folder, "/home");
  EXPECT_EQ(d.Calls()[4].filter, "TARN-2 File (*.tarn2)");
  EXPECT_TRUE(d.Unexpected().isEmpty());
  // All five scripted replies were used: three questions, one open and one cancelled save.
  EXPECT_EQ(d.Unused(), 0);
}

TEST(ScriptedDialogs, UnscriptedOrMismatchedBoxesAreReportedAndDeclined) {
  TScriptedDialogs d;
  QStringList reported;
  d.OnUnexpected = [&](const QString& what) { reported << what; };

  // With nothing scripted, the question is declined and reported.
  EXPECT_FALSE(d.Question(nullptr, "Merge?"));  // nothing scripted
  d.File("/tmp/b.tarn2");
  // A reply of the wrong kind is not consumed: Unused stays 1, and the file name still serves the
  // save below.
  EXPECT_FALSE(d.Question(nullptr, "Overwrite?"));  // a file name is next, not an answer
  EXPECT_EQ(d.Unused(), 1);
  EXPECT_EQ(d.SaveFileName(nullptr, "Save", {}, {}), "/tmp/b.tarn2");
  EXPECT_EQ(d.OpenFileName(nullptr, "Open", {}, {}), "");  // script used up

  // Each report is the call's kind, a colon and its text.
  EXPECT_EQ(reported, (QStringList{"question: Merge?", "question: Overwrite?", "open: Open"}));
  EXPECT_EQ(d.Unexpected(), reported);
}

// Runs `act` on the first modal window that shows up while `ask` runs.
template <typename Result>
Result WithModal(const std::function<Result()>& ask, const std::function<void(QWidget*)>& act) {
  QTimer poll;
  poll.setInterval(10);
  // The timer fires inside the modal event loop that ask runs; stopping it before act makes act
  // run only once.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      poll.stop();
      act(w);
    }
  });
  poll.start();
  return ask();
}

class QtDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved here so TearDown can restore it and later tests see the name unchanged.
    name_ = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName("TARN-2.Connect");
  }
  void TearDown() override { QGuiApplication::setApplicationDisplayName(name_); }

  bool Ask(const std::function<void(QMessageBox*)>& answer) {
    return WithModal<bool>([&] { return dialogs.Question(&parent, "Перезаписать?"); },
                           [&](QWidget* w) {
                             auto* box = qobject_cast<QMessageBox*>(w);
                             // ASSERT_NE returns only from this lambda, not from the test.
                             ASSERT_NE(box, nullptr);
                             EXPECT_EQ(box->windowTitle(), "TARN-2.Connect");
                             EXPECT_EQ(box->text(), "Перезаписать?");
                             answer(box);
                           });
  }

  QString name_;
  QWidget parent;
  TQtDialogs dialogs;
};

TEST_F(QtDialogsTest, QuestionIsDeclinedOnlyByNo) {
  EXPECT_TRUE(Ask([](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); }));
  EXPECT_FALSE(Ask([](QMessageBox* b) { b->button(QMessageBox::No)->click(); }));
  // Escape picks No, as the platform's own Yes/No boxes do.
  EXPECT_FALSE(Ask([](QMessageBox* b) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(b, &esc);
  }));
  // Ended by the program, without a button: not a No.
  EXPECT_TRUE(Ask([](QMessageBox* b) { b->done(-1); }));
}

TEST_F(QtDialogsTest, EscapeDeclinesNothingWhereAsked) {
  // With the third argument false, Escape does not decline, so the answer stays true.
  const bool answer = WithModal<bool>([&] { return dialogs.Question(&parent, "Объединить?", false); },
                                      [](QWidget* w) {
                                        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                                        QApplication::sendEvent(w, &esc);
                                      });
  EXPECT_TRUE(answer);
}

TEST_F(QtDialogsTest, ErrorBoxIsCriticalAndTitledWithTheApplication) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  WithModal<int>(
      [&] {
        dialogs.Error(&parent, "Файл не читается или испорчен: x");
        return 0;
      },
      [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        title = box->windowTitle();
        // Accepting closes the box so that Error returns.
        box->accept();
      });
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(title, "TARN-2.Connect");
}

TEST_F(QtDialogsTest, FileDialogsLeaveOverwritingToTheProgram) {
  const struct {
    bool save;
    QFileDialog::AcceptMode mode;
    QFileDialog::FileMode fileMode;
    bool confirmsOverwrite;
  } cases[] = {{false, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, true},
               {true, QFileDialog::AcceptSave, QFileDialog::AnyFile, false}};
  const QString folder = QDir::tempPath();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.save ? "save" : "open");
    bool seen = false;
    const QString name = WithModal<QString>(
        [&] {
          return c.save ? dialogs.SaveFileName(&parent, "Сохранить", folder, "TARN-2 File (*.tarn2)")
                        : dialogs.OpenFileName(&parent, "Открыть", folder, "TARN-2 File (*.tarn2)");
        },
        [&](QWidget* w) {
          auto* dlg = qobject_cast<QFileDialog*>(w);
          ASSERT_NE(dlg, nullptr);
          seen = true;
          EXPECT_EQ(dlg->acceptMode(), c.mode);
          EXPECT_EQ(dlg->fileMode(), c.fileMode);
          EXPECT_EQ(dlg->testOption(QFileDialog::DontConfirmOverwrite), !c.confirmsOverwrite);
          EXPECT_EQ(dlg->nameFilters(), QStringList{"TARN-2 File (*.tarn2)"});
          EXPECT_EQ(dlg->directory().canonicalPath(), QDir(folder).canonicalPath());
          // Qt's own dialog: its date column holds a whole date of the locale.
          auto* view = dlg->findChild<QTreeView*>("treeView");
          ASSERT_NE(view, nullptr);
          // A late date and time in the locale's short format serves as a wide sample; the date
          // column, section 3, must be wider than it.
          const QString date = QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
          EXPECT_GT(view->header()->sectionSize(3), view->fontMetrics().horizontalAdvance(date));
          // Rejecting cancels, so the dialog call returns an empty name.
          dlg->reject();
        });
    EXPECT_TRUE(seen);
    EXPECT_EQ(name, "");  // cancelled
  }
}

}  // namespace
}  // namespace tarn2
