/*
 * Carries out the comm functions and the overlapped transfers of one open of a serial port. A
 * transfer is first tried on the caller's thread by Advance, and what remains unfinished goes
 * through Queue to a service thread that calls Advance again until the transfer ends or the port
 * closes. Settings and errors belong to the SerialPort under its own mutex, while the queue and
 * the stop flag belong to this object under mutex_. Deadlines are measured with Now, whose clock
 * depends on the line.
 */
#include "platform/comm/OpenSerialPort.h"

#include <algorithm>

#include "platform/kernel/Kernel.h"
#include "win/errors.h"

namespace platform {

namespace {

// This combination means a read never waits: it takes what has already arrived, even if that is
// nothing.
bool ImmediateReads(const COMMTIMEOUTS& timeouts) {
  return timeouts.ReadIntervalTimeout == MAXDWORD && timeouts.ReadTotalTimeoutMultiplier == 0 &&
         timeouts.ReadTotalTimeoutConstant == 0;
}

// Two zeros mean no total limit, which is not the same as a limit of 0 ms. The product is widened
// to 64 bits before multiplying, so large DWORDs do not wrap. Multiplier 10, constant 500 and
// length 100 give 1500 ms.
std::optional<std::chrono::nanoseconds> TotalTimeout(DWORD multiplier, DWORD constant, DWORD length) {
  if (multiplier == 0 && constant == 0) return std::nullopt;
  const std::uint64_t ms = static_cast<std::uint64_t>(multiplier) * length + constant;
  return std::chrono::milliseconds(ms);
}

// TermiosSpeed in PtyLine.cpp has a case for each of these speeds; one added only here would run
// at 9600 on a pty.
bool SupportedSpeed(DWORD baud) {
  constexpr DWORD kSpeeds[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  return std::find(std::begin(kSpeeds), std::end(kSpeeds), baud) != std::end(kSpeeds);
}

}  // namespace

OpenSerialPort::OpenSerialPort(Kernel& kernel, std::shared_ptr<SerialPort> port)
    : IoTarget(kernel), port_(std::move(port)), openNumber_([this] {
        // port_ is declared before openNumber_, so it is already set when this lambda runs. The
        // count rises with each open, which gives HandleError a number that tells this open from
        // later ones.
        std::lock_guard<std::mutex> lock(port_->mutex_);
        port_->open_ = true;
        return ++port_->openCount_;
      }()) {}

OpenSerialPort::~OpenSerialPort() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so the service thread cannot check the flag, miss the notification and
    // then sleep for good. The join must come before the members that the thread uses are
    // destroyed.
    stopping_ = true;
  }
  wake_.notify_all();
  if (service_.joinable()) service_.join();
}

void OpenSerialPort::OnLastHandleClosed() {
  IoTarget::OnLastHandleClosed();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    pending_.clear();
  }
  wake_.notify_all();
  // Taken only after mutex_ has been released, so the two locks are not nested here.
  std::lock_guard<std::mutex> lock(port_->mutex_);
  port_->open_ = false;
}

// Locks the port's mutex itself, so callers must call it before taking that lock, or they would
// deadlock. Only the open whose number was marked fails: with invalidOpen_ at 1, open 2 still
// works.
DWORD OpenSerialPort::HandleError() const {
  std::lock_guard<std::mutex> lock(port_->mutex_);
  return port_->invalidOpen_ == openNumber_ ? ERROR_INVALID_HANDLE : ERROR_SUCCESS;
}

// A Pending's times all come from here, so they can be compared with one another. On a line that
// is not real time they follow the machine clock and stand still when it does.
OpenSerialPort::Instant OpenSerialPort::Now() const {
  if (port_->Line().RealTime()) return std::chrono::steady_clock::now().time_since_epoch();
  return Owner().Clock().Uptime();
}

DWORD OpenSerialPort::GetState(DCB& dcb) {
  if (DWORD error = HandleError(); error != ERROR_SUCCESS) return error;
  std::lock_guard<std::mutex> lock(port_->mutex_);
  if (port_->TakeFailure(port_->failStateCalls_)) return ERROR_GEN_FAILURE;
  dcb = port_->dcb_;
  return ERROR_SUCCESS;
}

DWORD OpenSerialPort::SetState(const DCB& dcb) {
  if (DWORD error = HandleError(); error != ERROR_SUCCESS) return error;
  std::lock_guard<std::mutex> lock(port_->mutex_);
  if (port_->TakeFailure(port_->failStateCalls_)) return ERROR_GEN_FAILURE;
  // Everything is checked before anything is stored, so a refused DCB leaves the port and the line
  // as they were.
  if (!SupportedSpeed(dcb.BaudRate) || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY ||
      dcb.StopBits > TWOSTOPBITS)
    return ERROR_INVALID_PARAMETER;
  port_->dcb_ = dcb;
  port_->dcb_.DCBlength = sizeof(DCB);
  // Applied under the same lock that stores the DCB, so two concurrent calls cannot leave the line
  // with one format and dcb_ with another.
  port_->line_->ApplyFormat(dcb);
  return ERROR_SUCCESS;
}

DWORD OpenSerialPort::GetTimeouts(COMMTIMEOUTS& timeouts) {
  if (DWORD error = HandleError(); error != ERROR_SUCCESS) return error;
  std::lock_guard<std::mutex> lock(port_->mutex_);
  timeouts = port_->timeouts_;
  return ERROR_SUCCESS;
}

DWORD OpenSerialPort::SetTimeouts(const COMMTIMEOUTS& timeouts) {
  if (DWORD error = HandleError(); error != ERROR_SUCCESS) return error;
  std::lock_guard<std::mutex> lock(port_->mutex_);
  if (port_->TakeFailure(port_->failStateCalls_)) return ERROR_GEN_FAILURE;
  // Both read intervals and totals at MAXDWORD is a combination Windows refuses.
  if (timeouts.ReadIntervalTimeout == MAXDWORD && timeouts.ReadTotalTimeoutConstant == MAXDWORD &&
      timeouts.ReadTotalTimeoutMultiplier == MAXDWORD)
    return ERROR_INVALID_PARAMETER;
  port_->timeouts_ = timeouts;
  return ERROR_SUCCESS;
}

DWORD OpenSerialPort::ClearErrors(DWORD& errors, COMSTAT& status) {
  if (DWORD error = HandleError(); error != ERROR_SUCCESS) return error;
  status = COMSTAT{};
  {
    std::lock_guard<std::mutex> lock(port_->mutex_);
    errors = port_->errors_;
    // Errors are handed out once: the next call reports only those that came after this one.
    port_->errors_ = 0;
  }
  status.cbInQue = port_->Line().Waiting();
  std::lock_guard<std::mutex> lock(mutex_);
  // A queued write counts with what the line has not yet taken: 100 bytes with 40 written add 60.
  for (const Pending& pending : pending_)
    if (pending.request->Type() == IoRequest::Kind::Write) status.cbOutQue += pending.request->Length() - pending.written;
  return ERROR_SUCCESS;
}

DWORD OpenSerialPort::ModemStatus(DWORD& bits) {
  if (DWORD error = HandleError(); error != ERROR_SUCCESS) return error;
  bits = port_->Line().ModemStatus();
  return ERROR_SUCCESS;
}

DWORD OpenSerialPort::StartIo(const std::shared_ptr<IoRequest>& request) {
  if (DWORD error = HandleError(); error != ERROR_SUCCESS) return error;
  COMMTIMEOUTS timeouts;
  bool fail;
  {
    std::lock_guard<std::mutex> lock(port_->mutex_);
    // The request keeps this copy, so a later SetTimeouts does not alter a transfer that has
    // already started.
    timeouts = port_->timeouts_;
    fail = port_->TakeFailure(request->Type() == IoRequest::Kind::Read ? port_->failReads_ : port_->failWrites_);
  }
  if (fail) {
    // The request was accepted, so its failure travels through its completion and StartIo itself
    // still returns success.
    request->Complete(request->Type() == IoRequest::Kind::Read ? ERROR_READ_FAULT : ERROR_WRITE_FAULT);
    return ERROR_SUCCESS;
  }
  if (request->Type() == IoRequest::Kind::Read)
    StartRead(request, timeouts);
  else
    StartWrite(request, timeouts);
  return ERROR_SUCCESS;
}

void OpenSerialPort::StartRead(const std::shared_ptr<IoRequest>& request, const COMMTIMEOUTS& timeouts) {
  SerialLine& line = port_->Line();
  // A line that is not real time is read at once under any time-outs, possibly giving no bytes.
  if (ImmediateReads(timeouts) || !line.RealTime()) {
    std::vector<BYTE> bytes;
    const DWORD error = line.Take(request->Length(), bytes);
    request->CompleteRead(bytes, error);
    return;
  }
  Pending pending;
  pending.request = request;
  const Instant now = Now();
  // A multiplier of MAXDWORD counts as 0 here, so the constant alone sets the deadline. With the
  // interval also at MAXDWORD and a constant of 200, the read ends at its first bytes or after 200
  // ms, whatever its length.
  if (auto total = TotalTimeout(timeouts.ReadTotalTimeoutMultiplier == MAXDWORD ? 0 : timeouts.ReadTotalTimeoutMultiplier,
                                timeouts.ReadTotalTimeoutConstant, request->Length()))
    pending.deadline = now + *total;
  pending.returnOnAny =
      timeouts.ReadIntervalTimeout == MAXDWORD && timeouts.ReadTotalTimeoutMultiplier == MAXDWORD;
  // Zero means no gap limit, and MAXDWORD is a marker for the special modes, not a duration.
  if (timeouts.ReadIntervalTimeout != 0 && timeouts.ReadIntervalTimeout != MAXDWORD)
    pending.interval = std::chrono::milliseconds(timeouts.ReadIntervalTimeout);
  pending.lastByte = now;
  if (!Advance(pending)) Queue(std::move(pending));
}

void OpenSerialPort::StartWrite(const std::shared_ptr<IoRequest>& request, const COMMTIMEOUTS& timeouts) {
  Pending pending;
  pending.request = request;
  const auto total = TotalTimeout(timeouts.WriteTotalTimeoutMultiplier, timeouts.WriteTotalTimeoutConstant,
                                  request->Length());
  if (total) pending.deadline = Now() + *total;
  if (Advance(pending)) return;
  // A line on a stopped clock: the caller's wait for the write is where that time would pass.
  MachineClock& clock = Owner().Clock();
  // With multiplier 0 and constant 500, the clock moves on 500 ms and the write ends with the
  // bytes taken so far. Without a total there is no amount to advance by, so the write is queued.
  if (!port_->Line().RealTime() && total && clock.GetMode() != MachineClock::Mode::Real) {
    clock.Advance(*total);
    request->Complete(ERROR_SEM_TIMEOUT, pending.written);
    return;
  }
  Queue(std::move(pending));
}

// Runs without mutex_, because the Pending is either a local of the starting call or in the
// service thread's own work list. A request already completed elsewhere counts as finished and
// does not touch the line.
bool OpenSerialPort::Advance(Pending& pending) {
  IoRequest& request = *pending.request;
  if (request.Completed()) return true;
  SerialLine& line = port_->Line();
  const Instant now = Now();
  if (request.Type() == IoRequest::Kind::Write) {
    DWORD taken = 0;
    const DWORD error = line.Put(request.WriteData().subspan(pending.written), taken);
    // Added before the error check, so a failed write still reports the bytes that went out.
    pending.written += taken;
    if (error != ERROR_SUCCESS) return request.Complete(error, pending.written), true;
    if (pending.written == request.Length()) return request.Complete(ERROR_SUCCESS, pending.written), true;
    if (pending.deadline && now >= *pending.deadline) return request.Complete(ERROR_SEM_TIMEOUT, pending.written), true;
    return false;
  }
  std::vector<BYTE> bytes;
  // Asks only for the missing bytes, so the read never gathers more than its length.
  const DWORD error = line.Take(request.Length() - static_cast<DWORD>(pending.got.size()), bytes);
  if (error != ERROR_SUCCESS) return request.CompleteRead({}, error), true;
  if (!bytes.empty()) {
    pending.got.insert(pending.got.end(), bytes.begin(), bytes.end());
    pending.lastByte = now;
  }
  const bool full = pending.got.size() == request.Length();
  // The gap counts only once a byte has come. With an interval of 50 ms and bytes at 0 and 30 ms,
  // the read ends at the first pass from 80 ms on.
  const bool gap = pending.interval && !pending.got.empty() && now - pending.lastByte >= *pending.interval;
  const bool late = pending.deadline && now >= *pending.deadline;
  // A read that runs out of time completes with whatever it has, possibly nothing, through the
  // same call as a full one, whereas a late write gets ERROR_SEM_TIMEOUT.
  if (full || gap || late || (pending.returnOnAny && !pending.got.empty()))
    return request.CompleteRead(pending.got), true;
  return false;
}

void OpenSerialPort::Queue(Pending pending) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Once stopping, the service thread may already have gone, so the request is ended here instead
  // of waiting for it.
  if (stopping_) {
    pending.request->Complete(ERROR_OPERATION_ABORTED);
    return;
  }
  pending_.push_back(std::move(pending));
  // The thread starts with the first transfer that has to wait, and the lock ensures that only one
  // is started.
  if (!service_.joinable()) service_ = std::thread([this] { ServiceLoop(); });
  wake_.notify_all();
}

void OpenSerialPort::ServiceLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (pending_.empty()) {
      wake_.wait(lock);
      continue;
    }
    // The list is moved out so that Advance and the line waits run without the lock, and Queue can
    // add new transfers meanwhile.
    std::vector<Pending> work = std::move(pending_);
    pending_.clear();
    lock.unlock();
    bool writes = false;
    std::erase_if(work, [this, &writes](Pending& pending) {
      const bool done = Advance(pending);
      if (!done && pending.request->Type() == IoRequest::Kind::Write) writes = true;
      return done;
    });
    // Wait briefly for the line, so that time-outs are seen within a few milliseconds.
    SerialLine& line = port_->Line();
    const bool waited = writes ? line.WaitWritable(5) : line.WaitReadable(5);
    // A line on a simulated clock may return from its wait at once; the sleep keeps this loop from
    // spinning.
    if (!waited && !line.RealTime()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    lock.lock();
    // Transfers queued during the pass go behind the older ones, which keeps them in order.
    work.insert(work.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_ = std::move(work);
    if (stopping_) break;
  }
  for (Pending& pending : pending_) pending.request->Complete(ERROR_OPERATION_ABORTED);
  pending_.clear();
}

}  // namespace platform
