// A byte stream to the registration service's modem: the reads, waits and sends that the packet
// protocol and the log-on use, over a port that a subclass opens. Everything runs on the
// user-interface thread; every wait runs the transfer idle step so the window stays live.
//
// Results: -1 a failed raw read or write, -999 a time-out, -9999 a cancel or a set abort flag.
// Limits count hundredths of a second on a Timer, or empty reads with a pause of 0.1 s each.
#pragma once

#include <string>
#include <vector>

#include "registration/delivery/SecretEchoMask.h"
#include "registration/delivery/Timer.h"
#include "win/types.h"

class Displayer;
class Dumper;

class CommDevice {
 public:
  static constexpr LONG kTimedOut = -999;
  static constexpr LONG kAborted = -9999;
  static constexpr LONG kFailed = -1;
  static constexpr std::size_t kAddressMax = 256;

  explicit CommDevice(const WCHAR* name);
  CommDevice(const CommDevice&) = delete;
  CommDevice& operator=(const CommDevice&) = delete;

  // Virtual operations in the order of the device's slots.
  virtual LONG SetName(const WCHAR* name);
  virtual LONG Open() = 0;
  virtual LONG Close() = 0;
  virtual LONG Send(const BYTE* bytes, LONG count);
  // The text's UTF-16 bytes, two a character.
  virtual LONG SendString(const WCHAR* text);
  // 0, -1 or -9999.
  virtual LONG SendPtr(const BYTE* bytes, LONG count) = 0;
  // 0 or -1; `count` gets the bytes read.
  virtual LONG ReadRaw(BYTE* buffer, LONG max, LONG* count) = 0;
  // Up to `count` bytes; stops after more than `limit` empty reads in a row (a NUL then follows
  // a short read). The bytes read, or -9999.
  virtual LONG ReadFully(BYTE* buffer, LONG count, LONG limit);
  // Exactly `count` bytes, each piece read with ReadWithRetries; else that piece's failure.
  virtual LONG ComInMin(BYTE* buffer, LONG count, LONG limit);
  // The bytes of the first read that finds some, -1, -999 after `limit` empty reads, or -9999.
  virtual LONG ReadWithRetries(BYTE* buffer, LONG max, LONG limit);
  // Reads until `text` went by: 0, -999 past `limit` hundredths, or -9999. A non-zero `quiet`
  // then tosses input until the line has been quiet that long.
  virtual LONG WaitForString(const char* text, LONG limit, LONG quiet);
  virtual LONG BytesWaiting() = 0;
  // Reads and drops input until a read finds none: 0, -1, -999 past `limit` hundredths (30 s
  // when 0, so a line that never stops talking cannot hold the window), or -9999.
  virtual LONG TossInput(LONG quiet, LONG limit);
  virtual LONG ResetLine(LONG* baudIndex) = 0;
  virtual LONG SetReadTimeout(LONG hundredths);
  virtual LONG SetBufferSize(LONG bytes);
  virtual void ShowStatus(const WCHAR* text);
  virtual void ShowStatusIfTracing(const WCHAR* text);
  virtual void Log(const WCHAR* text);
  virtual void SetStatusDisplayer(Displayer* displayer);
  virtual void SetDumper(Dumper* dumper);
  virtual void SetTraceEnabled(bool enabled);
  virtual Displayer* SetLogDisplayer(Displayer* displayer);
  virtual void RestartTimer();
  virtual LONG ElapsedSeconds();
  // Sends item `item` (from 1) of string resource `id` as 8-bit text, unscrambled when asked and
  // followed by `end` unless it is 0. An unscrambled item is a secret: the log names it
  // "<hidden>", its bytes are masked in the dump, and so are received bytes that echo it.
  virtual LONG SendIndirectString(UINT id, SHORT item, char end, bool unscramble);
  virtual void SetAddress(const char* address);
  virtual const std::u16string& GetInfoString();
  virtual LONG Reset();
  virtual ~CommDevice();
  virtual LONG AllocBuffers();
  virtual LONG ResetAndClose();

  // A secret held scrambled elsewhere (a machine setting), sent as SendIndirectString sends an
  // unscrambled item: 8-bit, followed by `end` unless it is 0, masked in the dump and its echoes.
  LONG SendScrambled(std::u16string scrambled, char end);

  // Test and caller views of the fields.
  HANDLE ReadHandle() const { return readHandle_; }
  bool Aborted() const { return abort_ != 0; }
  void SetAborted(bool aborted) { abort_ = aborted ? 1 : 0; }
  const std::string& Address() const { return address_; }
  const std::u16string& Name() const { return name_; }
  bool Tracing() const { return trace_; }

 protected:
  // Both handles of the port (the same one), or none.
  void SetHandles(HANDLE handle) { readHandle_ = writeHandle_ = handle; }
  void ForgetHandles() { SetHandles(nullptr); }
  HANDLE WriteHandle() const { return writeHandle_; }
  Displayer* StatusDisplayer() const { return status_; }
  Displayer* LogDisplayer() const { return log_; }
  // The dump of bytes sent or received, at the stopwatch's seconds. Received bytes that echo a
  // secret of the session are masked.
  void DumpSent(const BYTE* bytes, LONG count);
  void DumpReceived(const BYTE* bytes, LONG count);
  void AppendInfo(const WCHAR* text) { info_ += text; }
  // The device's stopwatch.
  Timer& Stopwatch() { return timer_; }

 private:
  LONG SendItemText(std::u16string text, char end, bool unscramble);

  std::vector<BYTE> buffer1_;
  std::vector<BYTE> buffer2_;
  LONG bufferSize_ = 1024;
  HANDLE readHandle_ = nullptr;
  HANDLE writeHandle_ = nullptr;
  std::u16string name_;
  LONG readTimeout_ = 0;
  BYTE abort_ = 0;
  std::string address_;
  Displayer* status_ = nullptr;
  Displayer* log_ = nullptr;
  Dumper* dumper_ = nullptr;
  Timer timer_;
  bool trace_ = false;
  std::u16string info_;
  SecretEchoMask secrets_;
  bool sendingSecret_ = false;
};
