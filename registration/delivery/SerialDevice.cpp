/*
 * Drives a serial port through overlapped Win32 calls that are each waited for before returning.
 * Open creates the handle and OpenX checks the port and sets its time-outs; SendPtr and ReadRaw
 * then move bytes, and Close gives the handle back. The base class keeps the handle and the abort
 * flag that these methods share. Sending, and reading when nothing is waiting, also run the
 * transfer idle step, whose true result sets the abort flag.
 */
#include "registration/delivery/SerialDevice.h"

#include <algorithm>

#include "registration/delivery/TransferIdle.h"
#include "registration/kit/Displayer.h"
#include "win/comm.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/format.h"
#include "win/kernel.h"

namespace {

// Waits for an overlapped transfer on a manual-reset event: the bytes moved, or false.
bool FinishTransfer(HANDLE port, OVERLAPPED& overlapped, BOOL started, DWORD& moved) {
  bool done = true;
  // FALSE with ERROR_IO_PENDING is the normal start of an overlapped transfer; any other error
  // means that nothing is under way to wait for.
  if (!started && GetLastError() != ERROR_IO_PENDING) {
    // Skips the wait, which would otherwise report on a transfer that never began.
    done = false;
  } else if (!GetOverlappedResult(port, &overlapped, &moved, TRUE)) {
    done = false;
  }
  // The event is closed on success and failure alike, so each transfer needs a new one and the
  // caller must not close it. The blocking wait above also keeps the caller's local OVERLAPPED
  // alive for as long as the system uses it.
  CloseHandle(overlapped.hEvent);
  return done;
}

}  // namespace

SerialDevice::~SerialDevice() {
  // Virtual calls made during destruction reach this class's overrides at most, since any derived
  // part is already gone.
  if (ReadHandle() != nullptr) ResetAndClose();
}

LONG SerialDevice::Open() {
  const std::u16string name = Name().empty() ? std::u16string(u"COM1:") : Name();
  // Share mode 0 and OPEN_EXISTING are what Windows requires for a communications port. The
  // overlapped flag obliges each read and write to pass an OVERLAPPED.
  HANDLE port = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE; storing null lets the other methods test
  // for a single value.
  SetHandles(port == INVALID_HANDLE_VALUE ? nullptr : port);
  return OpenX();
}

LONG SerialDevice::OpenX() {
  HANDLE port = ReadHandle();
  if (port == nullptr) {
    if (Tracing() && StatusDisplayer() != nullptr) StatusDisplayer()->WriteLastError();
    return kFailed;
  }
  if (Tracing() && StatusDisplayer() != nullptr) DumpPortState(StatusDisplayer());
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(port, &dcb)) {
    if (Tracing() && StatusDisplayer() != nullptr) StatusDisplayer()->WriteLastError();
    Close();
    return kFailed;
  }
  // MAXDWORD with two zeros makes a read return at once with the bytes already buffered. Writes
  // get 15 ms per byte plus 100 ms, so 100 bytes may take 1.6 seconds.
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 15, 100};
  if (!SetCommTimeouts(port, &timeouts)) {
    if (Tracing() && StatusDisplayer() != nullptr) StatusDisplayer()->WriteLastError();
    return kFailed;
  }
  return 0;
}

LONG SerialDevice::Close() {
  if (ReadHandle() != nullptr) CloseHandle(ReadHandle());
  ForgetHandles();
  SetAborted(false);
  return 0;
}

LONG SerialDevice::SetBaud(LONG index) {
  HANDLE port = ReadHandle();
  if (port == nullptr || index < 0 || index >= kBaudCount) return 0;
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  // The current settings are read first so that only the speed changes; index 3 sets 9600. If they
  // cannot be read, nothing is written.
  if (GetCommState(port, &dcb)) {
    dcb.BaudRate = kBaudTable[index];
    SetCommState(port, &dcb);
  }
  if (LogDisplayer() != nullptr) Log(platform::FormatChecked(u"Set Baud to %ld", index).c_str());
  return 0;
}

LONG SerialDevice::SendPtr(const BYTE* bytes, LONG count) {
  HANDLE port = WriteHandle();
  Log(port != nullptr ? u"About to SendPtr" : u"About to SendPtr bad handle");
  LONG result = 0;
  if (port != nullptr) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD written = 0;
    const DWORD length = static_cast<DWORD>(std::max<LONG>(count, 0));
    const BOOL started = WriteFile(port, bytes, length, &written, &overlapped);
    if (!FinishTransfer(port, overlapped, started, written)) result = kFailed;
    DumpSent(bytes, count);
  }
  // The idle step stands first in the condition, so it runs even when the device was aborted
  // before. An abort outranks a failed write: kAborted is returned instead of kFailed.
  const bool wasAborted = Aborted();
  if (RunTransferIdle() || wasAborted) {
    SetAborted(true);
    return kAborted;
  }
  return result;
}

LONG SerialDevice::BytesWaiting() {
  HANDLE port = ReadHandle();
  if (port == nullptr) return 0;
  COMSTAT status{};
  DWORD errors = 0;
  if (!ClearCommError(port, &errors, &status)) {
    // A handle that Windows no longer accepts is dropped, so later calls take the path for a
    // missing port.
    if (GetLastError() == ERROR_INVALID_HANDLE) ForgetHandles();
    return 0;
  }
  return static_cast<LONG>(status.cbInQue);
}

LONG SerialDevice::ReadRaw(BYTE* buffer, LONG max, LONG* count) {
  *count = 0;
  const LONG waiting = BytesWaiting();
  // Fetched after BytesWaiting, because that call may have dropped the handle.
  HANDLE port = ReadHandle();
  if (waiting <= 0 || max <= 0 || port == nullptr) {
    // An abort raised here still returns 0 with a count of 0, so the caller has to look at the
    // abort flag to tell it from a quiet line.
    if (RunTransferIdle()) SetAborted(true);
    return 0;
  }
  // Asks for no more than has arrived: 10 bytes waiting and room for 4 reads 4, and the rest stays
  // queued for the next call.
  const LONG wanted = std::min(waiting, max);
  Log(platform::FormatChecked(u"\nAbout to Read %ld   @ %ld", wanted, Stopwatch().ElapsedSeconds()).c_str());
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD read = 0;
  const BOOL started = ReadFile(port, buffer, static_cast<DWORD>(wanted), &read, &overlapped);
  const bool done = FinishTransfer(port, overlapped, started, read);
  Log(platform::FormatChecked(u"Finished Reading %ld   @ %ld", static_cast<LONG>(read), Stopwatch().ElapsedSeconds())
          .c_str());
  if (!done) {
    // A failed read also sets the abort flag, which PacketExchanger tests between its attempts.
    SetAborted(true);
    return kFailed;
  }
  *count = static_cast<LONG>(read);
  DumpReceived(buffer, *count);
  return 0;
}

void SerialDevice::ClearPortErrors() {
  if (ReadHandle() == nullptr) return;
  DWORD errors = 0;
  // Null for the status is allowed when only the error flags are to be cleared.
  ClearCommError(ReadHandle(), &errors, nullptr);
}

LONG SerialDevice::ResetLine(LONG* baudIndex) {
  ClearPortErrors();
  SetAborted(false);
  if (baudIndex != nullptr) SetBaud(*baudIndex);
  return 0;
}

void SerialDevice::DumpPortState(Displayer* displayer) {
  HANDLE port = ReadHandle();
  if (displayer == nullptr || port == nullptr) return;
  DWORD lines = 0;
  GetCommModemStatus(port, &lines);
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  GetCommState(port, &dcb);
  auto bit = [lines](DWORD mask) { return (lines & mask) != 0 ? 1 : 0; };
  displayer->Print(platform::FormatChecked(u"CTS %d  DSR %d   Ring %d   RcvLine %d", bit(MS_CTS_ON), bit(MS_DSR_ON),
                                           bit(MS_RING_ON), bit(MS_RLSD_ON))
                       .c_str(),
                   true);
  displayer->Print(platform::FormatChecked(u"Baud  %ld ", static_cast<LONG>(dcb.BaudRate)).c_str(), true);
  displayer->Print(platform::FormatChecked(u"Parity  %d   OutCTS %d   OutDSR %d  ", static_cast<int>(dcb.fParity),
                                           static_cast<int>(dcb.fOutxCtsFlow), static_cast<int>(dcb.fOutxDsrFlow))
                       .c_str(),
                   true);
  displayer->Print(platform::FormatChecked(u"DTR ctrl %d   sensitivity %d", static_cast<int>(dcb.fDtrControl),
                                           static_cast<int>(dcb.fDsrSensitivity))
                       .c_str(),
                   true);
  displayer->Print(platform::FormatChecked(u"XOnOff Out %d  XonOff In %d   RTS %d", static_cast<int>(dcb.fOutX),
                                           static_cast<int>(dcb.fInX), static_cast<int>(dcb.fRtsControl))
                       .c_str(),
                   true);
}
