/*
 * Tests the language chooser: its starting state and texts, its window flags and fixed size, where
 * it opens, and how each way of closing it sets Lang and the dialog's result. The modal cases go
 * through ExecWith, which queues its action to run once exec has started its loop, plus a
 * three-second fallback that ends the dialog with 99. A chooser that never closes therefore fails
 * the result check instead of hanging the run. Lang 0 is Russian and 1 is English, as the click
 * cases pair them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/LangForm.h"

namespace tarn2 {
namespace {

// Runs the chooser modally as the start-up does, with action done from
// inside its loop; a chooser that fails to close is ended with code 99.
int ExecWith(TLanguageForm& form, const std::function<void()>& action) {
  // Queued before exec is called, so the action runs only once the modal loop is already
  // processing events.
  QTimer::singleShot(0, &form, action);
  // With the form as the timer's context, the fallback is dropped when the form is destroyed after
  // a normal close. It can never fire into a later test's form.
  QTimer::singleShot(3000, &form, [&form] { form.done(99); });
  return form.exec();
}

TEST(LangFormTest, StartsWithNothingCheckedAndRussian) {
  TLanguageForm form;
  // A fresh form already holds the Russian answer before any button is checked.
  EXPECT_EQ(form.Lang, 0);
  EXPECT_FALSE(form.sRadioButton1->isChecked());
  EXPECT_FALSE(form.sRadioButton2->isChecked());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Язык/Language"));
  EXPECT_EQ(form.sRadioButton1->text(), QStringLiteral("Русский"));
  EXPECT_EQ(form.sRadioButton2->text(), QStringLiteral("English"));
  EXPECT_EQ(form.sRadioButton1->objectName(), QStringLiteral("sRadioButton1"));
  EXPECT_EQ(form.sRadioButton2->objectName(), QStringLiteral("sRadioButton2"));
}

// A fixed dialog with only a close box, wide enough for its whole caption.
TEST(LangFormTest, IsAFixedDialogWithOnlyACloseBoxAndItsWholeCaption) {
  TLanguageForm form;
  const Qt::WindowFlags flags = form.windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
  // Equal minimum and maximum sizes make the dialog impossible to resize.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_EQ(form.height(), 56);
  const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
  // The width must hold the caption, measured in the MDI title-bar font, plus three of that font's
  // line heights.
  EXPECT_GE(form.width(), title.horizontalAdvance(form.windowTitle()) + 3 * title.height());
  EXPECT_GE(form.width(), 130);
}

TEST(LangFormTest, OpensCentredOnTheScreen) {
  TLanguageForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QPoint centre = form.screen()->availableGeometry().center();
  const QPoint offset = form.frameGeometry().center() - centre;
  // A Manhattan slack of 2 pixels allows for rounding when the frame and the free area differ by
  // an odd number of pixels.
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
  EXPECT_EQ(form.size(), form.minimumSize());
}

TEST(LangFormTest, ClickingAButtonAnswersAndClosesAtOnce) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop body look up either button on each fresh form.
    QRadioButton* TLanguageForm::*button;
    int32_t lang;
  };
  const Case cases[] = {
      {"English", &TLanguageForm::sRadioButton2, 1},
      {"Русский", &TLanguageForm::sRadioButton1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLanguageForm form;
    QRadioButton* button = form.*c.button;
    const int rc = ExecWith(form, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    // A click alone must accept the dialog; no separate OK step is needed.
    EXPECT_EQ(rc, QDialog::Accepted);
    EXPECT_EQ(form.Lang, c.lang);
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(form.isVisible());
  }
}

TEST(LangFormTest, ClosingWithoutAChoiceGivesRussian) {
  struct Case {
    const char* name;
    std::function<void(TLanguageForm&)> close;
  };
  const Case cases[] = {
      {"close box", [](TLanguageForm& f) { f.close(); }},
      {"Escape", [](TLanguageForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLanguageForm form;
    const int rc = ExecWith(form, [&] { c.close(form); });
    // Both the close box and Escape reject the dialog but leave Lang at its Russian default of 0.
    EXPECT_EQ(rc, QDialog::Rejected);
    EXPECT_EQ(form.Lang, 0);
    EXPECT_FALSE(form.isVisible());
  }
}

// Moving the focus with the arrow keys must not pick a language; Space on
// the focused button does.
TEST(LangFormTest, KeyboardFocusAloneDoesNotChoose) {
  TLanguageForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.activateWindow();
  form.sRadioButton1->setFocus();
  // The arrow key only moves the focus to the English button; it must neither set Lang nor close
  // the dialog.
  QTest::keyClick(form.sRadioButton1, Qt::Key_Down);
  EXPECT_TRUE(form.sRadioButton2->hasFocus());
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.Lang, 0);
  QTest::keyClick(form.sRadioButton2, Qt::Key_Space);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.Lang, 1);
}

}  // namespace
}  // namespace tarn2
