// The About window: its version line in both languages, the language walk
// after it was shown, the mail and web hand-overs, and the About and help
// commands of the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "WindowEnv.h"
#include "app/AboutBox.h"

namespace tarn2::test {
namespace {

struct TOpened {
  QList<QUrl> urls;
  bool started = true;  // false: no browser or mail program could start
  TUrlOpener Opener() {
    return [this](const QUrl& u) {
      urls << u;
      return started;
    };
  }
};

class AboutBox : public ::testing::Test {
 protected:
  QStringList untranslated;
  TOpened opened;
  std::unique_ptr<TAboutBox> box;

  void SetUp() override {
    TAboutBoxEnv env;
    env.translateSink = [this](std::u16string_view m) { untranslated << QString::fromStdU16String(std::u16string(m)); };
    env.openUrl = opened.Opener();
    env.version = QStringLiteral("1.0.1.13");
    env.buildDate = QDate(2023, 6, 30);
    env.locale = QLocale(QLocale::Russian, QLocale::Russia);  // short dates as 30.06.2023
    box = std::make_unique<TAboutBox>(std::move(env));
  }
  QString Text(const char* label) const { return Child<QLabel>(*box, label)->text(); }
  void ShowOnce() {
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    box->hide();
  }
};

// The line is rebuilt on each showing with the separator of the language
// then in force; a switch alone leaves it as it was.
TEST_F(AboutBox, VersionLineFollowsTheLanguageAtEachShowing) {
  EXPECT_EQ(Text("Version"), QString());
  ShowOnce();
  EXPECT_EQ(Text("Version"), QStringLiteral("1.0.1.13 от 30.06.2023"));
  box->SetLanguage(enUS);
  EXPECT_EQ(Text("Version"), QStringLiteral("1.0.1.13 от 30.06.2023"));
  ShowOnce();
  EXPECT_EQ(Text("Version"), QStringLiteral("1.0.1.13, 30.06.2023"));
  box->SetLanguage(ruRU);
  ShowOnce();
  EXPECT_EQ(Text("Version"), QStringLiteral("1.0.1.13 от 30.06.2023"));
}

// At least the designed client area, 314 x 274, in both languages, grown
// where a text needs it: every text whole, none over another.
TEST_F(AboutBox, ClientAreaAsDesignedWithEveryTextWhole) {
  for (const int lang : {ruRU, enUS}) {
    SCOPED_TRACE(lang);
    box->SetLanguage(lang);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_GE(box->width(), 314);
    EXPECT_GE(box->height(), 274);
    QList<QRect> placed;
    for (QLabel* l : box->findChildren<QLabel*>()) {
      const QSize need = l->wordWrap() ? QSize(l->minimumSizeHint().width(), l->heightForWidth(l->width()))
                                       : l->sizeHint();
      EXPECT_GE(l->width(), need.width()) << l->objectName().toStdString();
      EXPECT_GE(l->height(), need.height()) << l->objectName().toStdString();
      const QRect at(l->mapTo(box.get(), QPoint(0, 0)), l->size());
      EXPECT_TRUE(box->rect().contains(at)) << l->objectName().toStdString();
      // The text's own extent, not the label's stretched box.
      const QRect text(at.topLeft(), need.boundedTo(at.size()));
      for (const QRect& other : placed) EXPECT_FALSE(text.intersects(other)) << l->objectName().toStdString();
      placed << text;
    }
    const QWidget* ok = Child<QWidget>(*box, "OKButton");
    EXPECT_TRUE(box->rect().contains(QRect(ok->mapTo(box.get(), QPoint(0, 0)), ok->size())));
    box->hide();
  }
}

// The date follows the system's short form unless that names a month in
// another language than the window's.
TEST(AboutDate, WrittenInTheWindowLanguage) {
  struct TCase {
    QLocale system;
    TLang lang;
    const char* want;
  };
  const QDate date(2026, 12, 14);
  const TCase cases[] = {
      {QLocale::c(), ruRU, "14.12.2026"},
      {QLocale::c(), enUS, "14 Dec 2026"},
      {QLocale(QLocale::Russian, QLocale::Russia), enUS, "14.12.2026"},
      {QLocale(QLocale::Russian, QLocale::Russia), ruRU, "14.12.2026"},
      {QLocale(QLocale::English, QLocale::UnitedStates), ruRU, "12/14/26"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.system.name().toStdString() + (c.lang == ruRU ? " ru" : " en"));
    EXPECT_EQ(DateInLanguage(c.system, date, c.lang), QString::fromLatin1(c.want));
  }
}

TEST_F(AboutBox, WithoutVersionTheLineSaysSo) {
  TAboutBoxEnv env;
  env.version = QString();
  env.buildDate = QDate(2023, 6, 30);
  env.locale = QLocale(QLocale::Russian, QLocale::Russia);
  TAboutBox bare(std::move(env));
  EXPECT_EQ(bare.VersionLine(enUS), QStringLiteral("No version information found, 30.06.2023"));
}

// The build's own version and date reach the line: "x.y.z..." and a date.
TEST_F(AboutBox, BuildVersionAndDateAreCompiledIn) {
  EXPECT_TRUE(ReadFileVersion().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+"))))
      << ReadFileVersion().toStdString();
  EXPECT_TRUE(ReadBuildDate().isValid());
  EXPECT_LE(ReadBuildDate(), QDate::currentDate().addDays(1));
}

// Every designed text has its twin: a switch after a showing reports
// nothing, not even the version line, and the way back restores each text.
TEST_F(AboutBox, SwitchAfterShowingReportsNothingAndRestoresTexts) {
  ShowOnce();
  QMap<QString, QString> russian;
  for (QLabel* l : box->findChildren<QLabel*>()) russian[l->objectName()] = l->text() + u'|' + l->toolTip();
  const QString iconHint = Child<QWidget>(*box, "ProgramIcon")->toolTip();

  box->SetLanguage(enUS);
  EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(u'|').toStdString();
  EXPECT_EQ(box->Language(), enUS);
  EXPECT_EQ(box->windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(Text("Label1"), QStringLiteral("Version:"));
  EXPECT_EQ(Text("LabelMulti2"), QStringLiteral("(multi-line)"));
  EXPECT_EQ(Text("LabelNotice"), QString::fromStdU16String(std::u16string(contact::NoticeEn)));
  EXPECT_EQ(Child<QLabel>(*box, "LabelWWW")->toolTip(), QString::fromStdU16String(std::u16string(contact::WebHintEn)));
  EXPECT_EQ(Child<QLabel>(*box, "LabelEMailTech")->toolTip(), QStringLiteral("Write e-mail"));
  // A picture is not walked: its hint stays as designed.
  EXPECT_EQ(Child<QWidget>(*box, "ProgramIcon")->toolTip(), iconHint);

  box->SetLanguage(ruRU);
  EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(u'|').toStdString();
  for (QLabel* l : box->findChildren<QLabel*>())
    EXPECT_EQ(l->text() + u'|' + l->toolTip(), russian[l->objectName()]) << l->objectName().toStdString();
}

// A click on a link hands its address over; the subject is the application
// title in either language.
TEST_F(AboutBox, LinksHandTheirAddressesOver) {
  const struct {
    const char* label;
    const char* url;
  } cases[] = {
      {"LabelEMail", "mailto:info@quorvel.example?Subject=TARN-2.Connect"},
      {"LabelEMailTech", "mailto:support@quorvel.example?Subject=TARN-2.Connect"},
      {"LabelEMailService", "mailto:service@quorvel.example?Subject=TARN-2.Connect"},
      {"LabelWWW", "https://www.quorvel.example"},
  };
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  for (int lang : {ruRU, enUS}) {
    box->SetLanguage(lang);
    for (const auto& c : cases) {
      opened.urls.clear();
      auto* link = Child<QLabel>(*box, c.label);
      EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor) << c.label;
      EXPECT_TRUE(link->font().underline()) << c.label;
      QTest::mouseClick(link, Qt::LeftButton);
      ASSERT_EQ(opened.urls.size(), 1) << c.label;
      EXPECT_EQ(opened.urls[0].toString(), QString::fromLatin1(c.url)) << c.label;
    }
  }
  // Labels that are no links open nothing.
  opened.urls.clear();
  QTest::mouseClick(Child<QLabel>(*box, "LabelSite"), Qt::LeftButton);
  QTest::mouseClick(Child<QLabel>(*box, "Comments"), Qt::LeftButton);
  EXPECT_TRUE(opened.urls.isEmpty());
}

// Enter closes the box; it opens nothing.
TEST_F(AboutBox, EnterClosesWithoutOpeningALink) {
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
  ASSERT_TRUE(QApplication::focusWidget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(box->isVisible());
  EXPECT_TRUE(opened.urls.isEmpty());
}

// --- the main window's commands

class AboutCommands : public ::testing::Test {
 protected:
  TWindowEnv env;
  TOpened opened;
  QTemporaryDir programDir;
  std::unique_ptr<TMainForm> form;

  void Start(int lang) {
    env.WriteConfig(QByteArray("[Settings]\r\nLanguage=") + QByteArray::number(lang) + "\r\n");
    TMainFormEnv e = env.Env();
    e.openUrl = opened.Opener();
    e.programDir = programDir.filePath(QStringLiteral("bin"));
    form = std::make_unique<TMainForm>(std::move(e));
  }
  void TearDown() override {
    form.reset();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("TARN-2.Connect"));
  }
  QString Put(const QString& relative) {
    const QString path = programDir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    return path;
  }
  // Runs the About command; the box is read and closed while it is shown.
  QString AboutVersionLine() {
    QString line;
    QTimer::singleShot(0, form.get(), [&] {
      auto* box = form->findChild<TAboutBox*>();
      line = Child<QLabel>(*box, "Version")->text();
      box->accept();
    });
    Child<QAction>(*form, "ActionAbout")->trigger();
    return line;
  }
};

// The command shows the box in the window's language; a language switch
// from the menu afterwards reports nothing (the version line sits out).
TEST_F(AboutCommands, AboutInTheWindowLanguageThenMenuSwitchIsQuiet) {
  Start(enUS);
  const QString line = AboutVersionLine();
  EXPECT_TRUE(line.contains(QStringLiteral(", "))) << line.toStdString();
  EXPECT_FALSE(line.contains(QStringLiteral(" от ")));
  EXPECT_EQ(form->findChild<TAboutBox*>()->Language(), enUS);

  Child<QAction>(*form, "smRU")->trigger();
  EXPECT_TRUE(env.untranslated.isEmpty()) << env.untranslated.join(u'|').toStdString();
  EXPECT_EQ(form->findChild<TAboutBox*>()->Language(), ruRU);
  EXPECT_EQ(form->findChild<TAboutBox*>()->windowTitle(), QString::fromUtf8("О программе"));
  EXPECT_TRUE(AboutVersionLine().contains(QString::fromUtf8(" от ")));
}

// Help opens the .chm beside the program when there is one, else the
// manual in the window's language; with neither nothing is opened.
TEST_F(AboutCommands, HelpOpensTheFileOfTheLanguage) {
  const QString ruManual = Put(QStringLiteral("share/tarn2-connect/manual/ru/index.html"));
  const QString enManual = Put(QStringLiteral("share/tarn2-connect/manual/en/index.html"));
  Start(ruRU);
  QAction* help = Child<QAction>(*form, "ActionHelp");
  help->trigger();
  Child<QAction>(*form, "smEN")->trigger();
  help->trigger();
  ASSERT_EQ(opened.urls.size(), 2);
  EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(ruManual));
  EXPECT_EQ(opened.urls[1], QUrl::fromLocalFile(enManual));

  const QString enChm = Put(QStringLiteral("bin/Help/Tarn2EngHelp.chm"));
  help->trigger();
  ASSERT_EQ(opened.urls.size(), 3);
  EXPECT_EQ(opened.urls[2], QUrl::fromLocalFile(enChm));

  QFile::remove(enChm);
  QFile::remove(enManual);
  help->trigger();
  EXPECT_EQ(opened.urls.size(), 3);
  EXPECT_TRUE(env.dialogs.Calls().isEmpty());
}

// Without a program to open them, F1 and the About window's links say so,
// with the manual's path or the link, in the window's language.
TEST_F(AboutCommands, NoBrowserIsToldWithWhatWasToOpen) {
  const QString enManual = Put(QStringLiteral("share/tarn2-connect/manual/en/index.html"));
  Start(enUS);
  opened.started = false;
  Child<QAction>(*form, "ActionHelp")->trigger();
  QString linkSaid;
  QTimer::singleShot(0, form.get(), [&] {
    auto* box = form->findChild<TAboutBox*>();
    QTest::mouseClick(Child<QLabel>(*box, "LabelWWW"), Qt::LeftButton);
    box->accept();
  });
  Child<QAction>(*form, "ActionAbout")->trigger();
  EXPECT_EQ(env.dialogs.Informations(),
            (QStringList{QStringLiteral("No browser could be started. The user manual is at: ") +
                             QDir::toNativeSeparators(enManual),
                         QStringLiteral("No program could be started for the link: https://www.quorvel.example")}));
}

}  // namespace
}  // namespace tarn2::test
