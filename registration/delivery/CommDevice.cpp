/*
 * Builds timed reads, text matching and masked sends on the raw port calls that a subclass
 * supplies. Reads loop over ReadRaw with short pauses, and sends end in SendPtr. The waits share
 * one abort flag, which stays set until a reset or SetAborted clears it, so one failed read or
 * cancel also ends the waits that follow. Secrets are recorded as they are sent, and the dump of
 * received bytes consults that record.
 */
#include "registration/delivery/CommDevice.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "registration/delivery/TransferIdle.h"
#include "registration/delivery/UnscrambleItem.h"
#include "registration/kit/Displayer.h"
#include "registration/kit/Dumper.h"
#include "registration/kit/StringResources.h"
#include "win/format.h"

namespace {
constexpr LONG kTossChunkBytes = 100;
// A line that never goes quiet ends a toss without a limit after this many hundredths.
constexpr LONG kTossCeilingHundredths = 3000;
constexpr int kIndirectStringMax = 1024;
}  // namespace

CommDevice::CommDevice(const WCHAR* name) {
  // Reset empties the name, so SetName has to come after it.
  Reset();
  SetName(name);
}

CommDevice::~CommDevice() = default;

LONG CommDevice::Reset() {
  buffer1_.clear();
  buffer2_.clear();
  // The handles are only forgotten here, not closed.
  ForgetHandles();
  readTimeout_ = 0;
  name_.clear();
  status_ = nullptr;
  log_ = nullptr;
  dumper_ = nullptr;
  trace_ = false;
  abort_ = 0;
  address_.clear();
  secrets_.Clear();
  AllocBuffers();
  return 0;
}

LONG CommDevice::AllocBuffers() {
  // A size set by SetBufferSize takes effect only here; zero or less leaves the buffers as they
  // are.
  if (bufferSize_ > 0) {
    buffer1_.assign(static_cast<std::size_t>(bufferSize_), 0);
    buffer2_.assign(static_cast<std::size_t>(bufferSize_), 0);
  }
  return 0;
}

LONG CommDevice::ResetAndClose() {
  abort_ = 0;
  return Close();
}

LONG CommDevice::SetName(const WCHAR* name) {
  name_ = name != nullptr ? std::u16string(name) : std::u16string();
  return 0;
}

LONG CommDevice::Send(const BYTE* bytes, LONG count) { return SendPtr(bytes, count); }

LONG CommDevice::SendString(const WCHAR* text) {
  const std::u16string copy = text != nullptr ? std::u16string(text) : std::u16string();
  std::string bytes;
  for (char16_t unit : copy) {
    // Low byte first: "A" goes out as 41 00 in hexadecimal.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return SendPtr(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<LONG>(bytes.size()));
}

LONG CommDevice::ReadWithRetries(BYTE* buffer, LONG max, LONG limit) {
  for (LONG empty = 0;;) {
    LONG got = 0;
    if (ReadRaw(buffer, max, &got) == kFailed) {
      // The flag makes later waits stop too, and lets WaitForString notice a failure whose code it
      // does not keep.
      abort_ = 1;
      return kFailed;
    }
    // Checked after the read, so an abort raised meanwhile wins over bytes that the same read
    // delivered.
    if (abort_ != 0) return kAborted;
    if (got > 0) return got;
    PauseTenths(1);
    // A limit of 20 gives up after about two seconds; 0 and 1 both stop at the first empty read.
    if (++empty >= limit) return kTimedOut;
  }
}

LONG CommDevice::ComInMin(BYTE* buffer, LONG count, LONG limit) {
  Log(u"Entering ComInMin");
  LONG total = 0;
  while (total < count) {
    // Each piece starts with the full limit again. On failure the bytes already stored stay in the
    // buffer, but their count is not returned.
    const LONG got = ReadWithRetries(buffer + total, count - total, limit);
    if (got < 1) return got;
    total += got;
    if (log_ != nullptr) Log(platform::FormatChecked(u"In ComInMin up to %ld", total).c_str());
  }
  return count;
}

LONG CommDevice::ReadFully(BYTE* buffer, LONG count, LONG limit) {
  LONG total = 0;
  LONG empty = 0;
  while (total < count) {
    LONG got = 0;
    ReadRaw(buffer + total, count - total, &got);
    if (got > 0) {
      total += got;
      empty = 0;
      continue;
    }
    if (abort_ != 0) return kAborted;
    PauseTenths(1);
    // Unlike ReadWithRetries, a limit of 5 ends on the sixth empty read, and any byte received
    // restarts the count.
    if (++empty > limit) {
      if (trace_) Log(u"**** Timed out in stream ****\r");
      // Still inside the buffer, because total is below count within the loop.
      buffer[total] = 0;
      break;
    }
  }
  return total;
}

LONG CommDevice::WaitForString(const char* text, LONG limit, LONG quiet) {
  const std::string wanted = text != nullptr ? text : "";
  Timer timer;
  Log(u"Waiting for....");
  std::size_t matched = 0;
  while (matched < wanted.size()) {
    BYTE byte = 0;
    // A limit of 1 returns after a single empty read, so the abort flag and the timer are looked
    // at about every tenth of a second.
    if (ReadWithRetries(&byte, 1, 1) == 1) {
      if (static_cast<char>(byte) == wanted[matched]) {
        ++matched;
      } else {
        // The mismatched byte may itself begin the text: for "CONNECT" in "CCONNECT", the second C
        // sets the match back to 1, not 0.
        matched = static_cast<char>(byte) == wanted[0] ? 1 : 0;
      }
      if (matched == wanted.size()) break;
    }
    if (abort_ != 0) return kAborted;
    if (timer.ElapsedHundredths() > limit) return kTimedOut;
  }
  // A quiet of 50 pauses 5 tenths between reads and may take up to 500 hundredths. The toss result
  // is dropped, since the text was already found.
  if (quiet != 0) TossInput(quiet, quiet * 10);
  Log(u"Got Wait For String");
  return 0;
}

LONG CommDevice::TossInput(LONG quiet, LONG limit) {
  // This local timer measures the limit; the member timer_ only stamps the log lines.
  Timer timer;
  const LONG ceiling = limit != 0 ? limit : kTossCeilingHundredths;
  BYTE scratch[kTossChunkBytes];
  LONG result = 0;
  LONG got = 0;
  do {
    got = 0;
    if (ReadRaw(scratch, kTossChunkBytes, &got) != 0) result = kFailed;
    Log(platform::FormatChecked(u"Tossed %ld @ %ld", got, timer_.ElapsedSeconds()).c_str());
    // ReadRaw runs the idle step only when it finds nothing.
    if (got > 0 && RunTransferIdle()) abort_ = 1;
    // The first outcome is kept, so a failed read is not replaced by an abort or a time-out.
    if (result == 0 && abort_ != 0) result = kAborted;
    if (result == 0 && timer.ElapsedHundredths() > ceiling) result = kTimedOut;
    PauseTenths(quiet / 10);
  } while (got != 0 && result == 0);
  return result;
}

LONG CommDevice::SetReadTimeout(LONG hundredths) {
  const LONG previous = readTimeout_;
  // 250 hundredths are stored as 150; the value returned is the previous stored one, on that same
  // scale.
  readTimeout_ = hundredths * 60 / 100;
  return previous;
}

LONG CommDevice::SetBufferSize(LONG bytes) {
  bufferSize_ = bytes;
  return 0;
}

void CommDevice::ShowStatus(const WCHAR* text) {
  if (status_ != nullptr) status_->Print(text, true);
}

void CommDevice::ShowStatusIfTracing(const WCHAR* text) {
  if (trace_) ShowStatus(text);
}

void CommDevice::Log(const WCHAR* text) {
  if (log_ != nullptr) log_->Print(text, true);
}

void CommDevice::SetStatusDisplayer(Displayer* displayer) { status_ = displayer; }

void CommDevice::SetDumper(Dumper* dumper) { dumper_ = dumper; }

void CommDevice::SetTraceEnabled(bool enabled) { trace_ = enabled; }

Displayer* CommDevice::SetLogDisplayer(Displayer* displayer) {
  log_ = displayer;
  return displayer;
}

void CommDevice::RestartTimer() { timer_.Restart(); }

LONG CommDevice::ElapsedSeconds() { return timer_.ElapsedSeconds(); }

LONG CommDevice::SendIndirectString(UINT id, SHORT item, char end, bool unscramble) {
  WCHAR stored[kIndirectStringMax] = {};
  GetCStringInd(stored, kIndirectStringMax, id, item);
  std::u16string text(stored);
  // The log line still gives the stored item's real length, even when its text is hidden.
  const std::u16string shown = unscramble ? std::u16string(u"<hidden>") : text;
  Log(platform::FormatChecked(u"Got the indirect string (%hd,%hd)=%s of len %ld", static_cast<SHORT>(id), item,
                              shown.c_str(), static_cast<LONG>(text.size()))
          .c_str());
  // An empty item sends nothing at all, not even the end character.
  if (text.empty()) return 0;
  return SendItemText(std::move(text), end, unscramble);
}

LONG CommDevice::SendScrambled(std::u16string scrambled, char end) {
  return SendItemText(std::move(scrambled), end, true);
}

LONG CommDevice::SendItemText(std::u16string text, char end, bool unscramble) {
  if (unscramble) UnscrambleItem(text.data());
  std::string bytes;
  for (char16_t unit : text) bytes += static_cast<char>(unit & 0xFF);
  // Recorded before the send, so an echo can be recognised as soon as it arrives, and before the
  // end character is added, so that is not part of the secret.
  if (unscramble) secrets_.AddSecret(bytes);
  if (end != 0) bytes += end;
  // DumpSent reads this flag, so it is set only around the send and later plain sends show up in
  // the dump.
  sendingSecret_ = unscramble;
  const LONG result = Send(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<LONG>(bytes.size()));
  sendingSecret_ = false;
  return result;
}

void CommDevice::SetAddress(const char* address) {
  if (address == nullptr) return;
  // Takes at most 256 bytes, so a longer or unterminated address is cut there; null keeps the old
  // one.
  address_.assign(address, strnlen(address, kAddressMax));
}

const std::u16string& CommDevice::GetInfoString() { return info_; }

void CommDevice::DumpSent(const BYTE* bytes, LONG count) {
  if (dumper_ == nullptr) return;
  if (!sendingSecret_) {
    dumper_->Dump(u"Sent", bytes, count, timer_.ElapsedSeconds());
    return;
  }
  const bool wasMasked = dumper_->SetMasked(true);
  dumper_->Dump(u"Sent", bytes, count, timer_.ElapsedSeconds());
  // Puts back the earlier setting rather than false, so a dumper that was already masked stays so.
  dumper_->SetMasked(wasMasked);
}

void CommDevice::DumpReceived(const BYTE* bytes, LONG count) {
  // Runs even without a dumper, so secrets_ is given each received block; a negative count is
  // treated as empty.
  const std::vector<bool> hidden =
      secrets_.Hidden(std::span<const BYTE>(bytes, static_cast<std::size_t>(std::max<LONG>(count, 0))));
  if (dumper_ != nullptr) dumper_->DumpHiding(u"Rcvd", bytes, count, timer_.ElapsedSeconds(), hidden);
}
