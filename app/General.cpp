// The main window's views and state that every group of commands uses: the
// status, the progress and table views, the title, the link held.
#include "app/General.h"

#include <QComboBox>
#include <QFileInfo>
#include <QTimer>

#include "app/MeterSession.h"
#include "app/ResultDocument.h"
#include "app/ResultsPane.h"
#include "app/StatusPanels.h"
#include "i18n/Messages.h"
#include "qt/QtText.h"
#include "qt/SystemComPort.h"
#include "ui/Dialogs.h"
#include "ui/StringGridView.h"

using namespace tarn2;

void TMainForm::SetStatus(const std::u16string& text) { Panels->SetStatus(ToQString(text)); }

// --- views --------------------------------------------------------------------

// The comment box is emptied with the table; what it held stays with its result.
void TMainForm::ShowProgressView() {
  Results->Clear();
  Results->hide();
  Panels->ShowIdleProgress();
  FormResize();
}

void TMainForm::ShowTableView() {
  Panels->HideProgress();
  Results->show();
  FormResize();
}

void TMainForm::FormResize() {
  Results->ScheduleFit();
  Panels->Layout();
}

void TMainForm::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  FormResize();
}

// --- the link -----------------------------------------------------------------

// The merge question, asked only while results are held: true keeps them
// (Yes; Escape too, since only No may drop results).
bool TMainForm::AskMerge() {
  return DeviceLink() && env_.dialogs->Question(this, ToQString(msg::MergeQuestion[Config.Lang]), false);
}

// A new link replaces the results held, with their changes and deletions.
void TMainForm::AdoptLink(std::shared_ptr<ITarn2> link) {
  Document->Adopt(std::move(link));
  ForgetLinkState();
}

const std::shared_ptr<ITarn2>& TMainForm::DeviceLink() const { return Document->Link(); }

void TMainForm::ForgetLinkState() { Session->Forget(); }

// "TARN-2.Connect - name.tarn2" or "TARN-2.Connect - ТАРН-2 № A005", with a
// "*" while changes are unsaved.
void TMainForm::UpdateTitle() {
  QString what;
  if (!Document->FileName().isEmpty())
    what = QFileInfo(Document->FileName()).fileName();
  else if (DeviceLink() && Session->Connected())
    what = ToQString(DeviceLink()->GetDeviceTitle());
  QString title = QStringLiteral("TARN-2.Connect");
  if (!what.isEmpty()) title += QStringLiteral(" - ") + what;
  if (Document->Changed()) title += QLatin1Char('*');
  setWindowTitle(title);
}

// Commands that talk to the meter need one selected; without it they only say so.
bool TMainForm::MeterSelected() {
  const bool selected = sDevSelectBox->currentIndex() >= 0 && DeviceLink();
  if (!selected) SetStatus(msg::DeviceNotSelected[Config.Lang]);
  return selected;
}

TStringGridView& TMainForm::Grid() const { return *Results->Grid(); }
