#pragma once
// The device link object: one meter on one serial port. It sends the
// requests, interprets the replies, keeps what is known of the meter
// (identity, names, coefficients, results) and ends every exchange with one
// completion event.
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/ResultStore.h"
#include "archive/Tarn2Records.h"
#include "base/Errors.h"
#include "base/MCU_utils.h"
#include "base/StringGrid.h"
#include "device/ComPort.h"
#include "device/FrameAssembler.h"
#include "device/Frames.h"
#include "i18n/Lang.h"

namespace tarn2 {

enum TOperationType : int {
  otDevConnect = 0,
  otArchReadContinue = 1,
  otArchReadComplete = 2,
  otNamesRead = 3,
  otCoeffsRead = 4,
  otCoeffsWrite = 5,
  otNamesWrite = 6,
  otClockWrite = 7,
  otDevDisconnected = 8,
  otResultDelete = 9,
};

using TCmdCompleteEvent = std::function<void(TOperationType CMD)>;

struct TArchLoadProgress {
  int32_t Total = 0;
  int32_t Current = 0;
};

struct TLoadCtl {
  int32_t cnt_at_start = 0;
  int32_t cnt_at_end = 0;
  int32_t cnt_cur = 0;
  uint16_t last_idx = 0;
  int32_t last_readed = 0;
  uint8_t coeffs_idx = 0;
  bool is_load_names_for_coeffs = false;
};

// The link's interface; operations in their fixed slot order.
class ITarn2 {
 public:
  virtual ~ITarn2() = default;
  virtual bool Connect(const std::string& Port) = 0;
  virtual void Disconnect() = 0;
  virtual void SynchronyzeClock() = 0;
  virtual void ReadData() = 0;
  virtual TArchDupStat RemoveDuplicates() = 0;
  virtual void RemoveResults(int32_t Grad, int32_t Start, int32_t Count, bool FromDevice) = 0;
  virtual void ReadMatNames() = 0;
  virtual void ReadMatCoeffs() = 0;
  virtual void UpdateResultGrid(int32_t Grad, IStringGrid& Grid) = 0;
  virtual void UpdateNamesGrid(IStringGrid& Grid) = 0;
  virtual void ApplyNamesGrid(IStringGrid& Grid) = 0;
  virtual void ResetNamesGrid(IStringGrid& Grid) = 0;
  virtual void UpdateCoeffsGrid(int32_t Sensor, int32_t Group, IStringGrid& Grid) = 0;
  virtual void ApplyCoeffsGrid(int32_t Sensor, int32_t Group, IStringGrid& Grid) = 0;
  virtual void ResetCoeffsGrid() = 0;
  virtual void WriteMatCoeffs() = 0;
  virtual void SaveToFile(const std::filesystem::path& FileName) = 0;
  virtual bool LoadFromFile(const std::filesystem::path& FileName) = 0;
  virtual std::u16string GetDeviceTitle() = 0;
  virtual std::u16string GetDevClockText() = 0;
  virtual TLang GetLang() = 0;
  virtual void SetLang(TLang Lang) = 0;
  virtual void SetOnComplete(TCmdCompleteEvent Event) = 0;
  virtual TCmdCompleteEvent GetOnComplete() = 0;
  virtual TDevVersion GetDevVersion() = 0;
  virtual std::u16string GetComment(int32_t Grad, int32_t Index) = 0;
  virtual void SetComment(int32_t Grad, int32_t Index, const std::u16string& Text) = 0;
  virtual uint16_t GetResultCount() = 0;
  virtual TArchLoadProgress GetArchLoadProgress() = 0;
  virtual std::string GetPortName() = 0;

  // Beyond the meter's operations: what the window, the editors and tarn2ctl
  // take from the link. The results with their comments; cuts go through
  // CutResultsAt and RestoreResults, which keep the load counts in step.
  virtual TResultStore& Store() = 0;
  virtual const TResultStore& Store() const = 0;
  // What is known of the meter: its identity (or the last file's), its
  // names and its coefficients as last read, loaded or edited.
  virtual const TDeviceInfo& DevInfo() const = 0;
  virtual TMatNames& MatNames() = 0;
  virtual const TMatNames& MatNames() const = 0;
  virtual TMatCoeffs& MatCoeffs() = 0;
  virtual const TMatCoeffs& MatCoeffs() const = 0;

  // Why the port failed last: a Connect that returned false, or the failure
  // that raised otDevDisconnected. Empty after a Connect that went well.
  virtual const std::optional<TPortError>& LastPortError() const = 0;
  // The last download ended because the meter sent more records than a
  // meter can hold; what arrived is kept.
  virtual bool DownloadCutShort() const = 0;
  // Stops a running download as if the meter had ended it: what arrived is
  // kept and otArchReadComplete follows; replies still on the way are
  // refused. False when no download is running.
  virtual bool CancelDownload() = 0;
  // Sends the last request again when it was a read that is still waiting
  // for its reply (identity, archive, names, coefficients): those are
  // idempotent, so a lost reply costs one more request instead of the
  // exchange. Writes are never repeated; false when nothing was sent.
  virtual bool RepeatRequest() = 0;
  virtual bool CanRepeatRequest() const = 0;
  // Replies acted on so far: the progress of an exchange, event or not.
  virtual uint64_t RepliesTaken() const = 0;
  // What was dropped from the line so far; a flaky cable shows here.
  virtual TLineStats GetLineStats() const = 0;

  // RemoveResults for results picked one by one (store places, ascending),
  // handing them over; RestoreResults puts them back in their places, as
  // long as the store has not changed otherwise in between (false, and
  // nothing changes, when it cannot be).
  // LoadFromFile that tells why a file was refused; nothing when it was
  // taken.
  virtual std::optional<TError> LoadResults(const std::filesystem::path& FileName) = 0;

  virtual TRemovedResults CutResultsAt(const std::vector<size_t>& places) = 0;
  virtual bool RestoreResults(TRemovedResults&& removed) = 0;
};

using ITarn2Ptr = std::shared_ptr<ITarn2>;

class TTarn2Base : public ITarn2, public std::enable_shared_from_this<TTarn2Base> {
 public:
  using TDeviceInfo = tarn2::TDeviceInfo;
  using TBaseResult = tarn2::TBaseResult;
  using TArchResult = tarn2::TArchResult;

  // The link owns its port; it is always held through a shared pointer.
  static std::shared_ptr<TTarn2Base> Create(std::unique_ptr<TComPort> port);
  ~TTarn2Base() override;
  TTarn2Base(const TTarn2Base&) = delete;
  TTarn2Base& operator=(const TTarn2Base&) = delete;

  bool Connect(const std::string& Port) override;
  void Disconnect() override;
  void SynchronyzeClock() override;
  void ReadData() override;
  TArchDupStat RemoveDuplicates() override;
  void RemoveResults(int32_t Grad, int32_t Start, int32_t Count, bool FromDevice) override;
  void ReadMatNames() override;
  void ReadMatCoeffs() override;
  void UpdateResultGrid(int32_t Grad, IStringGrid& Grid) override;
  void UpdateNamesGrid(IStringGrid& Grid) override;
  void ApplyNamesGrid(IStringGrid& Grid) override;
  void ResetNamesGrid(IStringGrid& Grid) override;
  void UpdateCoeffsGrid(int32_t Sensor, int32_t Group, IStringGrid& Grid) override;
  void ApplyCoeffsGrid(int32_t Sensor, int32_t Group, IStringGrid& Grid) override;
  void ResetCoeffsGrid() override;
  void WriteMatCoeffs() override;
  void SaveToFile(const std::filesystem::path& FileName) override;
  bool LoadFromFile(const std::filesystem::path& FileName) override;
  std::u16string GetDeviceTitle() override;
  std::u16string GetDevClockText() override;
  TLang GetLang() override { return fLang; }
  void SetLang(TLang Lang) override { fLang = Lang; }
  void SetOnComplete(TCmdCompleteEvent Event) override { fComCallback = std::move(Event); }
  TCmdCompleteEvent GetOnComplete() override { return fComCallback; }
  TDevVersion GetDevVersion() override { return TDevVersion(fDevInfo.DevVersion); }
  std::u16string GetComment(int32_t Grad, int32_t Index) override;
  void SetComment(int32_t Grad, int32_t Index, const std::u16string& Text) override;
  // The meter's 16-bit view of the count: it wraps for merged archives of
  // more than 65,535 results (Store().size() holds them all).
  uint16_t GetResultCount() override { return uint16_t(fArchive.size()); }
  TArchLoadProgress GetArchLoadProgress() override { return fArchLoadProg; }
  std::string GetPortName() override;

  TResultStore& Store() override { return fArchive; }
  const TResultStore& Store() const override { return fArchive; }
  const TDeviceInfo& DevInfo() const override { return fDevInfo; }
  TMatNames& MatNames() override { return fMatNames; }
  const TMatNames& MatNames() const override { return fMatNames; }
  TMatCoeffs& MatCoeffs() override { return fMatCoeffs; }
  const TMatCoeffs& MatCoeffs() const override { return fMatCoeffs; }
  const std::optional<TPortError>& LastPortError() const override { return fLastPortError; }
  bool DownloadCutShort() const override { return fDownloadCutShort; }
  bool CancelDownload() override;
  bool RepeatRequest() override;
  bool CanRepeatRequest() const override;
  uint64_t RepliesTaken() const override { return fRepliesTaken; }
  TLineStats GetLineStats() const override;
  std::optional<TError> LoadResults(const std::filesystem::path& FileName) override;
  TRemovedResults CutResultsAt(const std::vector<size_t>& places) override;
  bool RestoreResults(TRemovedResults&& removed) override;

  // Most records one download takes: what a meter can hold. A meter that
  // sends more is cut off after the chunk that passes this.
  static constexpr size_t kMaxDownload = 65535;

  // Receive handler: one complete frame.
  virtual void HandleRxBuf(const uint8_t* Buffer, size_t Count);

  // The PC clock the clock setting sends; replaceable for tests.
  void SetClock(std::function<TDateTime()> now) { fNow = std::move(now); }
  // The sequencing state of downloads and coefficient exchanges.
  const TLoadCtl& LoadCtl() const { return fLoadCtl; }
  // The port the link owns: tarn2ctl watches the bytes it brings.
  TComPort& ComPort() { return *fComPort; }

 private:
  std::function<TDateTime()> fNow = NowLocal;
  std::unique_ptr<TComPort> fComPort;
  TDevDateTime fDevClock{};
  TDeviceInfo fDevInfo{};
  TMatNames fMatNames{};
  TMatCoeffs fMatCoeffs{};
  TResultStore fArchive;
  TLang fLang = ruRU;
  TCmdCompleteEvent fComCallback;
  TArchLoadProgress fArchLoadProg{};
  TLoadCtl fLoadCtl{};

  explicit TTarn2Base(std::unique_ptr<TComPort> port);

  void HandleComException(const TPortError& error);
  // A frame from the assembler that is refused hands its bytes back to the
  // search for a frame start, unless it carried its check.
  void Refuse() {
    ++fRefusedReplies;
    fAssembler.Refused();
  }
  void Deliver(TOperationType cmd);
  void Send(const TFrame& frame);
  void SendDevInfoRequest();
  void SendNamesRead();
  void SendNamesWrite();
  void SendCoeffsGroupRead();
  void SendCoeffsGroupWrite();
  void SendArchStart();
  void SendArchNext();
  void SendClockWrite();

  void OnArchStart(const uint8_t* b);
  void OnArchChunk(const uint8_t* b);
  void OnCoeffsGroup(const uint8_t* b);
  int64_t Received() const;  // records the running download has brought
  void EndDownload();

  bool Expecting(uint8_t type);
  // Bytes skipped, frames abandoned or refused since the last reply taken.
  bool JunkSinceLastReply() const;
  void NoteReplyTaken();
  static bool IsRepeatable(uint8_t type);
  bool IsEcho(const uint8_t* frame, size_t size);
  void ForgetRequests();

  TFrameAssembler fAssembler;
  // Requests of each type sent and not yet answered: a reply is acted on only
  // while one of its type is outstanding, so a stray frame changes nothing.
  // (each holds the feed count of received bytes when the request went out)
  std::array<std::deque<uint64_t>, cmdClockWrite + 1> fOutstanding;
  void ForgetDownloadRequests();  // the archive requests of a download that ends or is replaced
  TFrame fLastRequest;
  std::array<int, cmdClockWrite + 1> fRepeats{};  // answers to repeated requests that may still come
  std::array<TFrame, cmdClockWrite + 1> fEcho;    // the last reply acted on while such answers may come
  uint64_t fFrameFeed = 0;                        // the feed that brought the frame being handled
  bool fDownloadCutShort = false;
  std::optional<TPortError> fLastPortError;
  uint64_t fRefusedReplies = 0;
  uint64_t fRepliesTaken = 0;
  uint64_t fJunkAtLastReply = 0;  // JunkCount() when the last reply was taken
  uint64_t JunkCount() const;
};

}  // namespace tarn2
