#include "device/Tarn2Base.h"

#include <algorithm>

#include "base/ByteIO.h"
#include "base/Utf.h"
#include "device/Frames.h"

namespace tarn2 {

std::shared_ptr<TTarn2Base> TTarn2Base::Create(std::unique_ptr<TComPort> port) {
  return std::shared_ptr<TTarn2Base>(new TTarn2Base(std::move(port)));
}

TTarn2Base::TTarn2Base(std::unique_ptr<TComPort> port) : fComPort(std::move(port)) {
  fComPort->BaudRate = 115200;
  fComPort->DataBits = 8;
  fComPort->TriggersOnRxChar = false;
  // A completion handler may drop the last outside reference to this link;
  // each port event keeps the link alive until the event is fully handled.
  auto sink = [this](const uint8_t* f, size_t n) {
    fFrameFeed = fAssembler.FrameFeed();
    HandleRxBuf(f, n);
    fFrameFeed = 0;
  };
  fComPort->OnRxBuf = [this, sink](const uint8_t* data, size_t size) {
    const auto keepAlive = weak_from_this().lock();
    fAssembler.Feed(data, size, sink);
  };
  fComPort->OnRxIdle = [this, sink] {
    const auto keepAlive = weak_from_this().lock();
    fAssembler.Expire(sink);
  };
  fComPort->OnException = [this](const TPortError& error) {
    const auto keepAlive = weak_from_this().lock();
    HandleComException(error);
  };
  fComPort->SetPort("");
}

TTarn2Base::~TTarn2Base() {
  fArchive.Clear();
  fComPort->OnRxBuf = nullptr;
  fComPort->OnRxIdle = nullptr;
  fComPort->OnException = nullptr;
  fComPort->Close();
}

bool TTarn2Base::Connect(const std::string& Port) {
  fLastPortError.reset();
  ForgetRequests();
  fJunkAtLastReply = JunkCount();  // a new line starts clean
  if (Port == fComPort->Port()) {
    fComPort->Close();
    fAssembler.Clear();
    fComPort->Open();
    SendDevInfoRequest();
    return true;
  }
  fDevInfo.DevType = 0;
  if (std::optional<TPortError> refused = fComPort->Probe(Port)) {
    fLastPortError = std::move(refused);
    return false;
  }
  fAssembler.Clear();
  fComPort->SetPort(Port);
  fComPort->Open();
  SendDevInfoRequest();
  return true;
}

void TTarn2Base::Disconnect() {
  fComPort->Close();
  ForgetRequests();
}

void TTarn2Base::SynchronyzeClock() { SendClockWrite(); }

void TTarn2Base::ReadData() {
  // A download asked for while one runs replaces it: the chunks still on
  // the way for the old one would otherwise be taken into the new one.
  ForgetDownloadRequests();
  fLoadCtl.cnt_at_start = int32_t(fArchive.size());
  fEcho[cmdArchNext].clear();
  fDownloadCutShort = false;
  SendArchStart();
}

void TTarn2Base::ReadMatNames() {
  fLoadCtl.is_load_names_for_coeffs = false;
  SendNamesRead();
}

void TTarn2Base::ReadMatCoeffs() {
  fLoadCtl.coeffs_idx = 0;
  fLoadCtl.is_load_names_for_coeffs = true;
  SendNamesRead();
}

void TTarn2Base::WriteMatCoeffs() {
  fLoadCtl.coeffs_idx = 0;
  SendCoeffsGroupWrite();
}

std::u16string TTarn2Base::GetDeviceTitle() { return DeviceTitle(fDevInfo, fLang); }

std::u16string TTarn2Base::GetDevClockText() {
  return FromAscii(DevTimeToStr(fDevClock) + " " + DevDateToStr(fDevClock));
}

std::string TTarn2Base::GetPortName() { return fComPort->Connected() ? fComPort->Port() : "COM?"; }

// --- requests ---------------------------------------------------------------

void TTarn2Base::Send(const TFrame& frame) {
  // Counted before the write: a write that fails forgets it again. The
  // stamp is the last feed of received bytes before it.
  fOutstanding[frame[3]].push_back(fAssembler.Feeds());
  fLastRequest = frame;
  fComPort->Write(frame.data(), frame.size());
}

bool TTarn2Base::IsRepeatable(uint8_t type) {
  return type == cmdDevInfo || type == cmdNamesRead || type == cmdCoeffsRead || type == cmdArchStart ||
         type == cmdArchNext;
}

bool TTarn2Base::CanRepeatRequest() const {
  if (fLastRequest.size() < 4) return false;
  const uint8_t type = fLastRequest[3];
  return IsRepeatable(type) && !fOutstanding[type].empty() && fComPort->Connected();
}

// A repeated read may be answered twice: the first answer was late, not
// lost. The second copy would then be taken for the answer to the next
// request of its type (the next group, the next chunk), so a reply equal to
// the one just acted on is dropped while such copies may still come. A
// genuine reply that happens to be equal costs one more repeat.
//
// Chunks are never genuinely equal within a download (each begins after the
// last record of the one before), so a copy of the chunk just taken is
// always dropped, however late the line delivers it.
bool TTarn2Base::IsEcho(const uint8_t* frame, size_t size) {
  const uint8_t type = frame[3];
  if (type >= fEcho.size() || (fRepeats[type] == 0 && type != cmdArchNext)) return false;
  TFrame& last = fEcho[type];
  if (last.empty() || last.size() != size || !std::equal(last.begin(), last.end(), frame)) return false;
  if (fRepeats[type] > 0) --fRepeats[type];
  return true;
}

bool TTarn2Base::RepeatRequest() {
  if (!CanRepeatRequest()) return false;
  // Still one reply awaited: whichever of the two answers comes first is
  // taken, the other is an echo.
  ++fRepeats[fLastRequest[3]];
  const TFrame frame = fLastRequest;
  fComPort->Write(frame.data(), frame.size());
  return true;
}

// A reply can answer only a request written before its first byte arrived
// (a doubled reply would otherwise answer the request that its first copy
// caused). A frame handed in directly, not through the assembler, counts as
// arrived after every request.
bool TTarn2Base::Expecting(uint8_t type) {
  if (type >= fOutstanding.size()) return false;
  auto& sent = fOutstanding[type];
  if (sent.empty() || (fFrameFeed != 0 && sent.front() >= fFrameFeed)) return false;
  sent.pop_front();
  return true;
}

uint64_t TTarn2Base::JunkCount() const {
  const TLineStats& st = fAssembler.Stats();
  return st.SkippedBytes + st.AbandonedFrames + fRefusedReplies;
}

bool TTarn2Base::JunkSinceLastReply() const { return JunkCount() != fJunkAtLastReply; }

void TTarn2Base::NoteReplyTaken() {
  ++fRepliesTaken;
  fJunkAtLastReply = JunkCount();
}

void TTarn2Base::ForgetRequests() {
  for (auto& sent : fOutstanding) sent.clear();
  fRepeats.fill(0);
  for (TFrame& f : fEcho) f.clear();
}
void TTarn2Base::SendDevInfoRequest() { Send(BuildDevInfoRequest()); }
void TTarn2Base::SendNamesRead() { Send(BuildNamesRead()); }
void TTarn2Base::SendNamesWrite() { Send(BuildNamesWrite(fMatNames)); }
void TTarn2Base::SendCoeffsGroupRead() {
  // An unrequested names reply after a finished coefficient read asks nothing.
  if (fLoadCtl.coeffs_idx < kCoeffGroups) Send(BuildCoeffsGroupRead(fLoadCtl.coeffs_idx));
}
void TTarn2Base::SendArchStart() { Send(BuildArchStart()); }
void TTarn2Base::SendArchNext() { Send(BuildArchNext(fLoadCtl.last_idx)); }
void TTarn2Base::SendClockWrite() { Send(BuildClockWrite(uint32_t(DateTimeToDevSecs(fNow())))); }

void TTarn2Base::SendCoeffsGroupWrite() {
  const uint8_t g = fLoadCtl.coeffs_idx;
  if (g < kCoeffGroups) Send(BuildCoeffsGroupWrite(g, fMatCoeffs[g]));
}

// --- replies ----------------------------------------------------------------

void TTarn2Base::Deliver(TOperationType cmd) {
  if (fComCallback) {
    // A copy: the handler may replace or clear itself.
    const TCmdCompleteEvent cb = fComCallback;
    cb(cmd);
  }
}

TLineStats TTarn2Base::GetLineStats() const {
  TLineStats s = fAssembler.Stats();
  s.RefusedReplies = fRefusedReplies;
  return s;
}

void TTarn2Base::HandleRxBuf(const uint8_t* Buffer, size_t Count) {
  if (!IsAcceptedFrame(Buffer, Count) || !ReplyFitsItsType(Buffer, Count)) return Refuse();
  const uint8_t type = Buffer[3];
  // A reply nobody asked for is dropped like a malformed one; type 9 has no
  // request of ours and is always reported.
  if (IsEcho(Buffer, Count)) return Refuse();
  // The protocol takes replies without looking at their check, and on a
  // clean line that is kept. Among noise, though, a frame that merely has a
  // plausible size and type is far likelier a piece of the noise than a
  // reply: it must carry its check to be taken, so a line that streams
  // random bytes or random frames brings no records and no progress.
  if (JunkSinceLastReply() && !HasRightCheck(Buffer, Count)) return Refuse();
  if (type != cmdResultDelete && !Expecting(type)) return Refuse();
  NoteReplyTaken();
  if (type < fEcho.size()) {
    // A second answer acted on: a copy of the first can no longer come.
    if (!fEcho[type].empty()) fRepeats[type] = 0;
    if (fRepeats[type] > 0 || type == cmdArchNext)
      fEcho[type].assign(Buffer, Buffer + Count);
    else
      fEcho[type].clear();
  }
  switch (type) {
    case cmdDevInfo:
      fDevInfo = TDeviceInfo::Decode(Buffer + 4);
      Deliver(otDevConnect);
      break;
    case cmdNamesRead:
      std::copy(Buffer + 4, Buffer + 4 + TMatNames::kSize, fMatNames.Bytes.begin());
      if (fLoadCtl.is_load_names_for_coeffs)
        SendCoeffsGroupRead();
      else
        Deliver(otNamesRead);
      break;
    case cmdNamesWrite: Deliver(otNamesWrite); break;
    case cmdCoeffsRead: OnCoeffsGroup(Buffer); break;
    case cmdCoeffsWrite:
      if (fLoadCtl.coeffs_idx >= kCoeffGroups) return Refuse();  // unrequested acknowledgement
      ++fLoadCtl.coeffs_idx;
      if (fLoadCtl.coeffs_idx < kCoeffGroups)
        SendCoeffsGroupWrite();
      else
        Deliver(otCoeffsWrite);
      break;
    case cmdArchStart: OnArchStart(Buffer); break;
    case cmdArchNext: OnArchChunk(Buffer); break;
    case cmdResultDelete: Deliver(otResultDelete); break;
    case cmdClockWrite: Deliver(otClockWrite); break;
    default:
      Refuse();  // codes 0, 2 and above 10 are not used
      break;
  }
}

void TTarn2Base::OnCoeffsGroup(const uint8_t* b) {
  const uint8_t g = fLoadCtl.coeffs_idx;
  if (g >= kCoeffGroups) return Refuse();
  const size_t k = b[4];
  TCoeffGroup& group = fMatCoeffs[g];
  group.count = int32_t(k);
  for (size_t m = 0; m < k; ++m) group.DecodeBlock(int(m), b + kChunkHeader + TCoeffGroup::kBlockSize * m);
  ++fLoadCtl.coeffs_idx;
  if (fLoadCtl.coeffs_idx < kCoeffGroups)
    SendCoeffsGroupRead();
  else
    Deliver(otCoeffsRead);
}

void TTarn2Base::OnArchStart(const uint8_t* b) {
  const uint16_t announced = GetU16(b + 6);
  fLoadCtl.last_idx = GetU16(b + 4);
  fLoadCtl.last_readed = announced;
  fLoadCtl.cnt_at_end = fLoadCtl.cnt_at_start + announced;
  fArchive.Reserve(size_t(std::max(fLoadCtl.cnt_at_end, 0)));
  fArchLoadProg.Total = announced;
  fArchLoadProg.Current = 0;
  const TBaseResult first = TBaseResult::Decode(b + 12);
  if (first.Idx != fLoadCtl.last_idx) {
    EndDownload();
    return;
  }
  fArchive.Append(first);
  ++fArchLoadProg.Current;
  if (fLoadCtl.cnt_at_end - fLoadCtl.cnt_at_start > 1)
    SendArchNext();
  else
    EndDownload();
}

void TTarn2Base::OnArchChunk(const uint8_t* b) {
  const size_t k = GetU16(b + 4);
  for (size_t i = 0; i < k; ++i) {
    const TBaseResult r = TBaseResult::Decode(b + kChunkHeader + TBaseResult::kSize * i);
    fArchive.Append(r);
    ++fArchLoadProg.Current;
    fLoadCtl.last_idx = r.Idx;
  }
  // A meter that never ends its archive is cut off once it has sent more
  // than any meter holds, so memory and time stay bounded.
  if (Received() > int64_t(kMaxDownload)) fDownloadCutShort = true;
  if (k == 0 || int64_t(fArchive.size()) == fLoadCtl.cnt_at_end || fDownloadCutShort) {
    EndDownload();
  } else {
    Deliver(otArchReadContinue);
    SendArchNext();
  }
}

bool TTarn2Base::CancelDownload() {
  if (fOutstanding[cmdArchStart].empty() && fOutstanding[cmdArchNext].empty()) return false;
  ForgetDownloadRequests();
  EndDownload();
  return true;
}

void TTarn2Base::ForgetDownloadRequests() {
  for (const uint8_t type : {cmdArchStart, cmdArchNext}) {
    fOutstanding[type].clear();
    fRepeats[type] = 0;
  }
}

int64_t TTarn2Base::Received() const { return int64_t(fArchive.size()) - fLoadCtl.cnt_at_start; }

void TTarn2Base::EndDownload() {
  // The statistics count what arrived: less than announced when cut short,
  // more when a meter sends past its count. Either way the new results come
  // out as those stored beyond what was held before.
  fLoadCtl.last_readed = int32_t(std::clamp<int64_t>(Received(), 0, INT32_MAX));
  Deliver(otArchReadComplete);
}

void TTarn2Base::HandleComException(const TPortError& error) {
  fLastPortError = error;
  ForgetRequests();
  Deliver(otDevDisconnected);
}

}  // namespace tarn2
