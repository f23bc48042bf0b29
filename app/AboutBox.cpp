#include "app/AboutBox.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "ui/Icons.h"
#include "ui/Dialogs.h"
#include "ui/LinkLabel.h"
#include "ui/ScreenPlace.h"
#include "ui/TranslateForm.h"

namespace tarn2 {

namespace {

constexpr int kClientWidth = 314;
constexpr int kClientHeight = 274;
constexpr int kIconSize = 48;
constexpr int kMargin = 6;
constexpr double kPoints = 8;

// The program's icon. A picture, not a label: the language walk leaves
// pictures alone, so its hint stays as designed.
class TPicture : public QWidget {
 public:
  TPicture(QIcon icon, QWidget* parent) : QWidget(parent), icon_(std::move(icon)) {
    setFixedSize(kIconSize, kIconSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    icon_.paint(&p, rect());
  }

 private:
  QIcon icon_;
};

QLabel* NewLabel(const char* name, std::u16string_view text, QWidget* parent) {
  auto* l = new QLabel(ToQString(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

TLinkLabel* NewLink(const char* name, std::u16string_view text, std::u16string_view hint, QWidget* parent) {
  auto* l = new TLinkLabel(ToQString(text), parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setToolTip(ToQString(hint));
  return l;
}

}  // namespace

TAboutBox::TAboutBox(TAboutBoxEnv env, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      env_(std::move(env)) {
  if (!env_.openUrl) env_.openUrl = DesktopOpener();
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(ToQString(u"О программе"));
  PlaceWhenShown(this);  // whole on a small screen
  // The designed area holds the texts at the designed 8 points.
  QFont small = font();
  small.setPointSizeF(kPoints);
  setFont(small);

  // Created in the designed order: the language walk follows it.
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  ProgramIcon = new TPicture(ActionIcon(iconApp), Panel1);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setToolTip(ToQString(contact::WebHintRu));
  ProductName = NewLabel("ProductName", u"TARN-2.Connect", Panel1);
  QFont big = ProductName->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  ProductName->setFont(big);
  Label1 = NewLabel("Label1", u"Версия:", Panel1);
  Version = NewLabel("Version", u"", Panel1);
  Version->setWordWrap(true);  // a long build version wraps, not cut
  LabelNotice = NewLabel("LabelNotice", contact::NoticeRu, Panel1);
  LabelNotice->setWordWrap(true);
  LabelFax = NewLabel("LabelFax", u"тел./факс.:", Panel1);
  Comments = NewLabel("Comments", contact::Phones, Panel1);
  Comments->setWordWrap(true);
  // Each number on one line; the notes beside them take what is left.
  int widest = 0;
  for (const QString& line : Comments->text().split(QLatin1Char('\n')))
    widest = std::max(widest, Comments->fontMetrics().horizontalAdvance(line));
  Comments->setMinimumWidth(widest + 1);
  Comments->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LabelMulti = NewLabel("LabelMulti", u"(многоканальный)", Panel1);
  LabelMulti2 = NewLabel("LabelMulti2", u"(многоканальный)", Panel1);
  LabelSite = NewLabel("LabelSite", u"Сайт:", Panel1);
  LabelWWW = NewLink("LabelWWW", contact::WebSite, contact::WebHintRu, Panel1);
  LabelInfo = NewLabel("LabelInfo", u"Общие вопросы:", Panel1);
  LabelEMail = NewLink("LabelEMail", contact::EMailGeneral, u"Написать письмо", Panel1);
  LabelTech = NewLabel("LabelTech", u"Техподдержка:", Panel1);
  LabelEMailTech = NewLink("LabelEMailTech", contact::EMailSupport, u"Написать письмо", Panel1);
  LabelService = NewLabel("LabelService", u"Сервис:", Panel1);
  LabelEMailService = NewLink("LabelEMailService", contact::EMailService, u"Написать письмо", Panel1);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);

  // Icon with name and version; notice; phones; then caption and link rows.
  auto* head = new QGridLayout;
  head->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop);
  head->addWidget(ProductName, 0, 1, 1, 2);
  head->addWidget(Label1, 1, 1, Qt::AlignTop);
  head->addWidget(Version, 1, 2, Qt::AlignTop);
  head->setColumnStretch(2, 1);
  head->setHorizontalSpacing(8);

  auto* phones = new QGridLayout;
  phones->addWidget(LabelFax, 0, 0, 2, 1, Qt::AlignTop);
  phones->addWidget(Comments, 0, 1, 2, 1, Qt::AlignTop);
  phones->addWidget(LabelMulti, 0, 2);
  phones->addWidget(LabelMulti2, 1, 2);
  phones->setColumnStretch(2, 1);
  phones->setVerticalSpacing(0);
  phones->setHorizontalSpacing(4);

  auto* links = new QGridLayout;
  const std::pair<QLabel*, QLabel*> rows[] = {
      {LabelSite, LabelWWW}, {LabelInfo, LabelEMail}, {LabelTech, LabelEMailTech}, {LabelService, LabelEMailService}};
  int r = 0;
  for (const auto& [caption, link] : rows) {
    links->addWidget(caption, r, 0);
    links->addWidget(link, r++, 1, Qt::AlignLeft);
  }
  links->setColumnStretch(1, 1);

  auto* panel = new QVBoxLayout(Panel1);
  panel->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  panel->setSpacing(kMargin);
  links->setVerticalSpacing(1);
  panel->addLayout(head);
  panel->addWidget(LabelNotice);
  panel->addLayout(phones);
  panel->addLayout(links);
  panel->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addStretch(1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  outer->setSpacing(kMargin);
  outer->addWidget(Panel1, 1);
  outer->addLayout(buttons);
  // The designed client area; the long texts wrap to it. Fit grows it for
  // texts that need more.
  setFixedSize(kClientWidth, kClientHeight);

  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  for (TLinkLabel* mail : {LabelEMail, LabelEMailTech, LabelEMailService})
    connect(mail, &TLinkLabel::clicked, this, [this, mail] { LabelEMailClick(mail); });
  connect(LabelWWW, &TLinkLabel::clicked, this, &TAboutBox::LabelWWWClick);
}

void TAboutBox::SetLanguage(int32_t value) {
  // The version line is built at run time, not found in the table: it sits
  // out of the walk and is rebuilt at the next showing.
  const QString line = Version->text();
  Version->clear();
  SetFormLanguage(this, CurLang, value, env_.translateSink, [this](TLang lang) { CurLang = lang; });
  Version->setText(line);
  Fit();
}

// The system's short date, unless it names months or days in a language
// other than the window's: then the short date of the window's language.
QString DateInLanguage(const QLocale& system, QDate date, TLang lang) {
  const QString format = system.dateFormat(QLocale::ShortFormat);
  const bool words = format.contains(QLatin1String("MMM")) || format.contains(QLatin1String("ddd"));
  const QLocale::Language own = system.language() == QLocale::C ? QLocale::English : system.language();
  if (!words || own == (lang == enUS ? QLocale::English : QLocale::Russian))
    return system.toString(date, QLocale::ShortFormat);
  const QLocale spoken = lang == enUS ? QLocale(QLocale::English, QLocale::UnitedStates)
                                      : QLocale(QLocale::Russian, QLocale::Russia);
  return spoken.toString(date, QLocale::ShortFormat);
}

QString TAboutBox::VersionLine(int32_t lang) const {
  const QString version = env_.version.isNull() ? QStringLiteral("No version information found") : env_.version;
  const TLang language = lang == ruRU ? ruRU : enUS;
  return version + ToQString(msg::VersionSeparator[language]) + DateInLanguage(env_.locale, env_.buildDate, language);
}

void TAboutBox::FormShow() {
  Version->setText(VersionLine(CurLang));
  Fit();
}

// The designed size, grown where a text of the language, the font or the
// screen's scale needs more: no text is cut, none overlaps another.
void TAboutBox::Fit() {
  QLayout* outer = layout();
  outer->invalidate();
  outer->activate();
  const int width = std::max(kClientWidth, outer->minimumSize().width());
  const int height = std::max({kClientHeight, outer->minimumSize().height(),
                               outer->hasHeightForWidth() ? outer->totalHeightForWidth(width) : 0});
  setFixedSize(width, height);
}

void TAboutBox::showEvent(QShowEvent* event) {
  FormShow();
  // The links come first in the tab order; Enter must close the box, not
  // open the web page.
  OKButton->setFocus();
  QDialog::showEvent(event);
}

// Nothing is escaped: the address and the title are plain words.
void TAboutBox::LabelEMailClick(const QLabel* sender) {
  OpenLink(QUrl(QStringLiteral("mailto:") + sender->text() + QStringLiteral("?Subject=") +
                QGuiApplication::applicationDisplayName()));
}

void TAboutBox::LabelWWWClick() { OpenLink(QUrl(LabelWWW->text())); }

void TAboutBox::OpenLink(const QUrl& url) {
  if (env_.openUrl(url) || !env_.dialogs) return;
  env_.dialogs->Information(this, ToQString(msg::NoProgramForLink[CurLang == ruRU ? ruRU : enUS]) + url.toString());
}

}  // namespace tarn2
