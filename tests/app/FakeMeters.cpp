/*
 * Implements the simulated meters that the window tests drive. A registry holds meters by port
 * name, and each fake port it makes talks to the matching meter's simulator. A Write feeds the
 * request bytes to the simulator. Each reply frame is then delivered later as queued event-loop
 * calls, and a reply may be limited, spoiled, cut into pieces or silenced as the meter's line
 * settings say. Unplug and Break reach every open port through the registry's open set, which each
 * port joins at Open and leaves at Close or destruction.
 */
#include "FakeMeters.h"

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/ReportDetailsDialog.h"
#include "archive/Tarn2Records.h"
#include "sim/SimArchive.h"
#include "ui/StringGridView.h"

namespace tarn2::test {

TFakeMeters::TFakeMeters() = default;

TFakeMeters::~TFakeMeters() = default;

std::shared_ptr<TFakeMeter> TFakeMeters::Add(const std::string& port, uint16_t serial,
                                             std::vector<TBaseResult> archive) {
  auto m = std::make_shared<TFakeMeter>();
  m->port = port;
  m->sim->Info = SimDeviceInfo(serial);
  m->sim->SetArchive(std::move(archive));
  meters_.push_back(m);
  return m;
}

std::shared_ptr<TFakeMeter> TFakeMeters::Meter(const std::string& port) const {
  // Linear search in the order added: if two meters share a port name, the first one wins; nullptr
  // when none matches.
  for (const auto& m : meters_)
    if (m->port == port) return m;
  return nullptr;
}

void TFakeMeters::Plug(const std::string& port) {
  if (auto m = Meter(port)) m->plugged = true;
}

void TFakeMeters::Unplug(const std::string& port) {
  auto m = Meter(port);
  if (!m) return;
  m->plugged = false;
  // Iterates a copy because Vanish calls Close, which erases the port from open_ during the loop.
  const std::set<TFakeMeterPort*> open = open_;
  for (TFakeMeterPort* p : open)
    if (p->Port() == port) p->Vanish();
}

void TFakeMeters::Break(const std::string& port, TPortFailure kind) {
  const std::set<TFakeMeterPort*> open = open_;
  for (TFakeMeterPort* p : open)
    if (p->Port() == port) p->Break(kind);
}

std::vector<TPortDevice> TFakeMeters::List() const {
  std::vector<TPortDevice> out;
  for (const auto& m : meters_)
    if (m->plugged) out.push_back({"USB Serial Device (" + m->port + ")", "USB\\VID_0483&PID_0151"});
  return out;
}

std::vector<std::string> TFakeMeters::OpenPorts() const {
  std::vector<std::string> out;
  for (const TFakeMeterPort* p : open_) out.push_back(p->Port());
  return out;
}

std::unique_ptr<TComPort> TFakeMeters::MakePort() { return std::make_unique<TFakeMeterPort>(*this); }

void TFakeMeters::Install(TMainFormEnv& env) {
  env.makePort = [this] { return MakePort(); };
  env.listPorts = [this] { return List(); };
}

QString TFakeMeters::Title(uint16_t serial, TLang lang) {
  return QString::fromStdU16String(DeviceTitle(SimDeviceInfo(serial), lang));
}

// --- the port -------------------------------------------------------------------

TFakeMeterPort::TFakeMeterPort(TFakeMeters& meters) : meters_(meters), context_(std::make_unique<QObject>()) {}

// Leaving the open set here keeps Unplug and Break from reaching a destroyed port.
TFakeMeterPort::~TFakeMeterPort() { meters_.open_.erase(this); }

// Pending calls are bound to context_, so they are dropped when the port and its context are
// destroyed.
void TFakeMeterPort::Later(std::function<void()> f) { QTimer::singleShot(0, context_.get(), std::move(f)); }

void TFakeMeterPort::FailLater(const std::string& message, TPortFailure kind) {
  Later([this, message, kind] { Report({kind, port_, message}); });
}

std::optional<TPortError> TFakeMeterPort::Probe(const std::string& name) {
  const auto m = meters_.Meter(name);
  if (m && m->plugged) return std::nullopt;
  return TPortError(TPortFailure::NotFound, name, "not plugged in");
}

void TFakeMeterPort::Open() {
  // Opening an open port does nothing; a failed open is reported on the event loop, never from
  // within Open.
  if (meter_) return;
  const auto m = meters_.Meter(port_);
  if (!m || !m->plugged) {
    FailLater("cannot open port \"" + port_ + "\"");
    return;
  }
  meter_ = m;
  ++m->opens;
  // A new session makes any delivery queued before this open stale.
  ++session_;
  m->sim->ResetStream();
  meters_.open_.insert(this);
}

void TFakeMeterPort::Close() {
  if (!meter_) return;
  meter_.reset();
  ++session_;  // replies still on the way are lost with the port
  meters_.open_.erase(this);
}

void TFakeMeterPort::Vanish() {
  if (!meter_) return;
  Close();
  FailLater("the device has been removed");
}

void TFakeMeterPort::Break(TPortFailure kind) {
  if (!meter_) return;
  Close();
  FailLater("the port broke", kind);
}

void TFakeMeterPort::Write(const uint8_t* data, size_t size) {
  if (!meter_) {
    FailLater("write to a closed port \"" + port_ + "\"", TPortFailure::IoError);
    return;
  }
  // Holds its own reference because an Unplug fault below closes the port and resets meter_
  // mid-loop.
  const std::shared_ptr<TFakeMeter> m = meter_;
  const std::vector<TFrame> replies = m->sim->Feed(data, size);
  if (m->silent) return;
  for (const TFrame& reply : replies) {
    // A repliesLeft of 0 stops all further replies; a negative count never runs down.
    if (m->repliesLeft == 0) return;
    if (m->repliesLeft > 0) --m->repliesLeft;
    std::vector<uint8_t> bytes(reply.begin(), reply.end());
    // Once the reply count reaches fault->at, Silent mutes the meter for good and Unplug fires
    // once; other kinds spoil only the reply numbered exactly at.
    if (m->fault && m->replies >= m->fault->at) {
      const TFaultKind kind = m->fault->kind;
      if (kind == TFaultKind::Silent) {
        m->silent = true;
        return;
      }
      if (kind == TFaultKind::Unplug) {
        m->fault.reset();
        meters_.Unplug(m->port);
        return;
      }
      if (m->replies == m->fault->at) bytes = SpoiledReply(kind, bytes.data(), bytes.size());
    }
    ++m->replies;
    // Cut replies arrive as a first byte, the rest of the head, and the body.
    std::vector<std::pair<size_t, size_t>> pieces;
    if (m->cut && bytes.size() > 8) {
      // Example: a 20-byte reply arrives as pieces of 1, 4, 5 and 10 bytes at offsets 0, 1, 5 and
      // 10.
      pieces = {{0, 1}, {1, 4}, {5, bytes.size() / 2 - 5}, {bytes.size() / 2, bytes.size() - bytes.size() / 2}};
    } else {
      pieces = {{0, bytes.size()}};
    }
    const uint64_t session = session_;
    // Each piece is its own event; a port destroyed meanwhile drops the rest.
    for (const auto& [at, n] : pieces) {
      Later([this, bytes, at = at, n = n, session] {
        if (session == session_ && meter_ && OnRxBuf) OnRxBuf(bytes.data() + at, n);
      });
    }
    // Each reply ends with an idle signal after its pieces, so the reader sees one reply per idle.
    Later([this, session] {
      if (session == session_ && meter_ && OnRxIdle) OnRxIdle();
    });
  }
}

// --- the window -----------------------------------------------------------------

std::vector<TBaseResult> MakeResults(int count, std::vector<int> grads, uint16_t firstIdx, uint32_t firstTime) {
  std::vector<TBaseResult> out;
  for (int i = 0; i < count; ++i) {
    TBaseResult r;
    r.Num = uint16_t(i + 1);
    r.Idx = uint16_t(firstIdx + i);
    r.datetime = firstTime + uint32_t(i) * 3600;
    r.data = int16_t(100 + 7 * i);
    const int grad = grads[size_t(i) % grads.size()];
    // Bit 0 holds the kind, bits 1-2 hold i%4 and bits 3 and up hold 1+i%5. For i=6 with grads {0}
    // that gives 0|4|16 = 20. Results are one hour apart, and data grows by 7 per result.
    r.flags = uint8_t(grad | ((i % 4) << 1) | ((1 + i % 5) << 3));
    const std::string name = "M" + std::to_string(i);
    std::copy(name.begin(), name.end(), r.MatName.begin());
    out.push_back(r);
  }
  return out;
}

TMeterWindow::TMeterWindow() {
  env.WriteConfig("[Settings]\nLanguage=0\n");
  formEnv = env.Env();
  // Start builds the window from formEnv as it stands then, so a test's changes to it must come
  // before Start.
  meters.Install(formEnv);
}

// The window, with the ports it holds, is destroyed while the meter registry still exists.
TMeterWindow::~TMeterWindow() { form.reset(); }

TMainForm& TMeterWindow::Start(bool show) {
  form = std::make_unique<TMainForm>(formEnv);
  if (show) form->show();
  form->Start();
  return *form;
}

bool TMeterWindow::WaitStatus(const QString& start, int timeoutMs) {
  return WaitFor([&] { return FormAccess::StatusText(*form).startsWith(start); }, timeoutMs);
}

bool TMeterWindow::Print(const char* action, const std::function<void(TReportDetailsDialog&)>& fill, bool accept) {
  bool came = false;
  QTimer poll;
  poll.setInterval(5);
  // trigger() blocks in the dialog's own event loop, so this timer fires inside it. The flag makes
  // only the first poll answer the dialog.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TReportDetailsDialog*>(QApplication::activeModalWidget());
    if (!dialog || came) return;
    came = true;
    if (fill) fill(*dialog);
    if (accept)
      dialog->accept();
    else
      dialog->reject();
  });
  poll.start();
  Action(action)->trigger();
  // False when the action returned without a modal report dialog ever becoming active.
  return came;
}

void TMeterWindow::TypeComment(const QString& text) {
  CommentMemo()->setPlainText(text);
  CommentMemo()->document()->setModified(true);
}

QString TMeterWindow::Row(int row) const {
  QStringList cells;
  // Cells are addressed column first, then row.
  for (int c = 0; c < BasicGrid()->ColCount(); ++c) cells << QString::fromStdU16String(BasicGrid()->Cell(c, row));
  return cells.join(QLatin1Char('\t'));
}

TStringGridView* TMeterWindow::BasicGrid() const { return Child<TStringGridView>(*form, "BasicGrid"); }

// Fixed header rows are not counted.
int TMeterWindow::DataRows() const { return BasicGrid()->RowCount() - BasicGrid()->FixedRows(); }

QString ArchiveStat(int duplicates, int unique, int fresh) {
  return QStringLiteral("Архив прочитан: %1 повторяющихся, %2 уникальных, %3 новых результатов. ")
      .arg(duplicates)
      .arg(unique)
      .arg(fresh);
}

QString FileStat(int duplicates, int unique, int fresh) {
  return QStringLiteral("Файл открыт: %1 повторяющихся, %2 уникальных, %3 новых результатов.")
      .arg(duplicates)
      .arg(unique)
      .arg(fresh);
}

// --- waiting --------------------------------------------------------------------

bool WaitFor(const std::function<bool()>& cond, int timeoutMs) {
  // Blocks between events, unlike QTest::qWaitFor, which sleeps 10 ms per
  // round and so slows every exchange of a download to that pace.
  if (cond()) return true;
  QEventLoop loop;
  QTimer check, limit;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (cond()) loop.quit();
  });
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  check.start(1);
  limit.setSingleShot(true);
  // The check timer tests the condition every millisecond, and the single-shot limit ends the loop
  // at the deadline if it never holds.
  limit.start(timeoutMs);
  loop.exec();
  // Evaluated once more, so a condition that came true at the deadline still counts.
  return cond();
}

void Pump(int ms) { QTest::qWait(ms); }

}  // namespace tarn2::test
