/*
 * Dials one call on a serial modem and reports its progress to TapiLines as call states and
 * replies. Start launches a thread on which Run sets up the port, dials and reads the answer; a
 * connected call is then watched in Connected, a failed one waits in AwaitDrop. Other threads only
 * set stop_ or drop_ under mutex_ and wake the dialling thread, which does the talking to the
 * modem. finished_ marks the point after which a drop is no longer accepted.
 */
#include "platform/tapi/ModemDialer.h"

#include "platform/tapi/TapiLines.h"
#include "win/comm.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/kernel.h"

namespace platform {

namespace {

using namespace std::chrono_literals;

constexpr auto kCommandLimit = 5000ms;
constexpr auto kLinePoll = 10ms;

// A transfer on the provider's handle, waited for.
bool Transfer(HANDLE port, bool write, void* bytes, DWORD count, DWORD& done) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const BOOL started = write ? WriteFile(port, bytes, count, &done, &overlapped)
                             : ReadFile(port, bytes, count, &done, &overlapped);
  const bool ok = (started || GetLastError() == ERROR_IO_PENDING) && GetOverlappedResult(port, &overlapped, &done, TRUE);
  CloseHandle(overlapped.hEvent);
  return ok;
}

// A text shorter than the prefix is simply unequal, since compare clamps the length.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The disconnect detail of a dial's answer.
DWORD DisconnectDetail(const std::string& answer) {
  if (answer == "NO ANSWER") return LINEDISCONNECTMODE_NOANSWER;
  if (answer == "NO DIALTONE" || answer == "NO DIAL TONE") return LINEDISCONNECTMODE_NODIALTONE;
  if (answer == "NO CARRIER") return LINEDISCONNECTMODE_UNAVAIL;
  return LINEDISCONNECTMODE_UNKNOWN;
}

}  // namespace

ModemDialer::ModemDialer(TapiLines& lines, HCALL call, HANDLE port, std::string number, const LineDevice& device,
                         DWORD makeCallRequest)
    : lines_(lines),
      call_(call),
      port_(port),
      number_(std::move(number)),
      device_(device),
      makeCallRequest_(makeCallRequest) {}

// The thread uses this object and must be joined before the members go.
ModemDialer::~ModemDialer() { Stop(); }

void ModemDialer::Start() { thread_ = std::thread([this] { Run(); }); }

// False when the call is over or a drop is already pending. After true, the dialling thread sends
// the reply once the call is idle, unless Stop comes first.
bool ModemDialer::RequestDrop(DWORD request) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (finished_ || drop_) return false;
  drop_ = request;
  wake_.notify_all();
  return true;
}

// The flag is set under the lock so that a thread about to wait cannot miss the wake-up, and the
// lock is released before the join because the thread needs it. Called on the dialling thread
// itself, it skips the join, which could never finish.
void ModemDialer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool ModemDialer::Stopping() {
  std::lock_guard<std::mutex> lock(mutex_);
  return stop_;
}

// The request stays set after it is read, so a second RequestDrop is still refused.
std::optional<DWORD> ModemDialer::TakeDrop() {
  std::lock_guard<std::mutex> lock(mutex_);
  return drop_;
}

// A stop wins over a drop when both are set. With `dropEnds` false a pending drop does not shorten
// the wait; a hang-up needs that, as its own request would otherwise end each pause at once.
ModemDialer::Wake ModemDialer::Pause(std::chrono::milliseconds duration, bool dropEnds) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, duration, [&] { return stop_ || (dropEnds && drop_); });
  if (stop_) return Wake::Stop;
  if (dropEnds && drop_) return Wake::Drop;
  return Wake::Time;
}

bool ModemDialer::Write(std::string_view text) {
  std::string bytes(text);
  DWORD done = 0;
  return Transfer(port_, true, bytes.data(), static_cast<DWORD>(bytes.size()), done) && done == bytes.size();
}

// Gives the next non-empty line without its line end, so "\r\nOK\r\n" yields "OK". Nothing is
// returned on the time limit, a stop or, with `dropEnds`, a drop. A byte is read only when one is
// queued, and characters beyond 256 are discarded.
std::optional<std::string> ModemDialer::ReadLine(std::chrono::milliseconds limit, bool dropEnds) {
  const auto until = std::chrono::steady_clock::now() + limit;
  std::string line;
  for (;;) {
    COMSTAT status{};
    DWORD errors = 0;
    char byte = 0;
    DWORD done = 0;
    if (ClearCommError(port_, &errors, &status) && status.cbInQue > 0 && Transfer(port_, false, &byte, 1, done) &&
        done == 1) {
      if (byte == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) return line;
      } else if (line.size() < 256) {
        line += byte;
      }
      continue;
    }
    if (std::chrono::steady_clock::now() >= until || Pause(kLinePoll, dropEnds) != Wake::Time) return std::nullopt;
  }
}

// The first line that is not an echo decides the result. The limit applies to each line read, not
// to the whole command.
bool ModemDialer::Command(std::string_view command, std::chrono::milliseconds limit) {
  if (!Write(command)) return false;
  while (std::optional<std::string> line = ReadLine(limit, false)) {
    if (StartsWith(*line, "AT")) continue;  // the modem's echo
    return *line == "OK";
  }
  return false;
}

// A status that cannot be read gives 0, which Connected takes for a lost carrier.
DWORD ModemDialer::ModemLines() {
  DWORD lines = 0;
  return GetCommModemStatus(port_, &lines) ? lines : 0;
}

void ModemDialer::State(DWORD state, DWORD detail) { lines_.ProviderState(call_, state, detail); }

void ModemDialer::Run() {
  // The request is answered before the call's first state is reported.
  lines_.ProviderReply(call_, makeCallRequest_, 0);
  State(LINECALLSTATE_DIALTONE);
  DCB dcb{};
  // These values make a read return at once with what is queued, and limit a write to 5 seconds.
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 5000};
  if (GetCommState(port_, &dcb)) {
    dcb.BaudRate = device_.baud;
    SetCommState(port_, &dcb);
  }
  SetCommTimeouts(port_, &timeouts);
  // E0 turns the echo off, V1 asks for answers in words, which the comparisons below rely on, and
  // Q0 has them sent at all.
  if (!Command("ATE0V1Q0\r", kCommandLimit)) {
    if (!Stopping()) State(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_UNAVAIL);
    AwaitDrop();
    return;
  }
  State(LINECALLSTATE_DIALING);
  Write("ATDT" + number_ + "\r");
  State(LINECALLSTATE_PROCEEDING);
  std::optional<std::string> answer = ReadLine(device_.dialLimit, true);
  if (Stopping()) return;
  if (std::optional<DWORD> drop = TakeDrop()) {
    // Any character ends the dialling.
    Write("\r");
    // Takes the modem's answer to the broken-off dial, which Command would otherwise read as a
    // refusal of ATH0.
    ReadLine(2000ms, false);
    HangUp(*drop, false);
    return;
  }
  // Only the start is compared, as a modem may add the speed, as in "CONNECT 9600".
  if (answer && StartsWith(*answer, "CONNECT")) {
    State(LINECALLSTATE_CONNECTED);
    Connected();
    return;
  }
  if (answer && *answer == "BUSY")
    State(LINECALLSTATE_BUSY);
  else
    State(LINECALLSTATE_DISCONNECTED, answer ? DisconnectDetail(*answer) : LINEDISCONNECTMODE_NOANSWER);
  // The failed call stays until the program drops it, and that drop still needs its reply from
  // this thread.
  AwaitDrop();
}

void ModemDialer::Connected() {
  for (;;) {
    const Wake wake = Pause(20ms, true);
    if (wake == Wake::Stop) return;
    if (wake == Wake::Drop) {
      HangUp(*TakeDrop(), true);
      return;
    }
    if ((ModemLines() & MS_RLSD_ON) == 0) {
      // The modem is back on hook by itself: the call is over.
      std::optional<DWORD> drop;
      {
        // Setting finished_ and reading drop_ under one lock leaves no gap: an earlier request is
        // answered below, a later one is refused by RequestDrop.
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        drop = drop_;
      }
      State(LINECALLSTATE_DISCONNECTED, LINEDISCONNECTMODE_NORMAL);
      State(LINECALLSTATE_IDLE);
      if (drop) lines_.ProviderReply(call_, *drop, 0);
      return;
    }
  }
}

void ModemDialer::AwaitDrop() {
  // A year stands for no limit; a stop ends the wait without hanging up.
  if (Pause(std::chrono::hours(24 * 365), true) == Wake::Drop) HangUp(*TakeDrop(), false);
}

// `online` means the modem is passing data, so it must be brought back to command mode before it
// heeds ATH0. A stop during the silence ends this with no state and no reply.
void ModemDialer::HangUp(DWORD request, bool online) {
  if (online) {
    // The escape needs silence on either side of it.
    if (Pause(device_.guard, false) != Wake::Time) return;
    Write("+++");
    if (Pause(device_.guard, false) != Wake::Time) return;
    // Takes the answer to the escape so that ATH0 gets its own.
    ReadLine(2000ms, false);
  }
  // The result is not used: the call becomes idle even when the modem stays silent.
  Command("ATH0\r", kCommandLimit);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  State(LINECALLSTATE_IDLE);
  lines_.ProviderReply(call_, request, 0);
}

}  // namespace platform
