/*
 * Simulates the far end of a serial line in memory, timed by the machine clock. Everything to be
 * received becomes an entry in arrivals_, ordered by due time, whether it was sent directly,
 * repeated by the talker or triggered by a rule in Put. Waiting and Take first add the talker's
 * overdue chunks, then look only at entries already due. The public calls lock mutex_, and the
 * helpers Schedule, CatchUpTalker and DueBytes rely on their caller holding it.
 */
#include "platform/comm/ScriptedLine.h"

#include <algorithm>

#include "platform/kernel/MachineClock.h"
#include "win/errors.h"

namespace platform {

ScriptedLine::ScriptedLine(MachineClock& clock) : clock_(clock) {}

void ScriptedLine::Schedule(Duration due, std::string bytes) {
  // Stable by time: what is due at the same moment keeps the order in which it was sent.
  auto at = std::upper_bound(arrivals_.begin(), arrivals_.end(), due,
                             [](Duration value, const Arrival& arrival) { return value < arrival.due; });
  // Inserting in order is what lets Take look only at the front and DueBytes stop at the first
  // later entry.
  arrivals_.insert(at, Arrival{due, std::move(bytes)});
}

void ScriptedLine::Send(std::string_view bytes, Duration after) {
  std::lock_guard<std::mutex> lock(mutex_);
  Schedule(clock_.Uptime() + after, std::string(bytes));
}

void ScriptedLine::SendSlowly(std::string_view bytes, Duration gap) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Duration now = clock_.Uptime();
  // The first byte also waits one gap: "abc" with a gap of 10 ms arrives at 10, 20 and 30 ms.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    Schedule(now + gap * static_cast<long>(i + 1), std::string(1, bytes[i]));
}

void ScriptedLine::Talk(std::string_view chunk, Duration period) {
  std::lock_guard<std::mutex> lock(mutex_);
  talkChunk_ = std::string(chunk);
  // At least one tick, since with a period of 0 the loop in CatchUpTalker would never end.
  talkPeriod_ = std::max(period, Duration(1));
  talkNext_ = clock_.Uptime() + talkPeriod_;
  talking_ = true;
}

void ScriptedLine::StopTalking() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Chunks that fell due before the stop are still delivered.
  CatchUpTalker(clock_.Uptime());
  talking_ = false;
}

void ScriptedLine::CatchUpTalker(Duration now) {
  // Each missed chunk keeps its own due time. Started at 0 with a period of 100 ms and called at
  // 350, it adds chunks for 100, 200 and 300, and the next is due at 400.
  while (talking_ && talkNext_ <= now) {
    Schedule(talkNext_, talkChunk_);
    talkNext_ += talkPeriod_;
  }
}

void ScriptedLine::Answer(std::string heard, std::string reply, Duration after, DWORD baud) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The search begins at the present end of heard_, so a rule does not answer what was written
  // before it was added.
  rules_.push_back(Rule{std::move(heard), std::move(reply), after, baud, heard_.size()});
}

void ScriptedLine::SetModemStatus(DWORD bits) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = bits;
}

void ScriptedLine::HangUp() {
  std::lock_guard<std::mutex> lock(mutex_);
  hungUp_ = true;
  status_ = 0;
}

void ScriptedLine::StallWrites(bool stalled) {
  std::lock_guard<std::mutex> lock(mutex_);
  stalled_ = stalled;
}

std::string ScriptedLine::Heard() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return heard_;
}

std::vector<ScriptedLine::Written> ScriptedLine::Writes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_;
}

std::size_t ScriptedLine::DueBytes(Duration now) const {
  std::size_t count = 0;
  for (const Arrival& arrival : arrivals_) {
    if (arrival.due > now) break;
    count += arrival.bytes.size();
  }
  return count;
}

DWORD ScriptedLine::Waiting() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (hungUp_) return 0;
  const Duration now = clock_.Uptime();
  CatchUpTalker(now);
  return static_cast<DWORD>(std::min<std::size_t>(DueBytes(now), MAXDWORD));
}

DWORD ScriptedLine::Take(DWORD max, std::vector<BYTE>& out) {
  out.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  if (hungUp_) return ERROR_DEVICE_NOT_CONNECTED;
  const Duration now = clock_.Uptime();
  CatchUpTalker(now);
  while (out.size() < max && !arrivals_.empty() && arrivals_.front().due <= now) {
    std::string& bytes = arrivals_.front().bytes;
    // An arrival may be taken in parts: with room for 3, "hello" gives "hel" and "lo" stays at the
    // front, still due.
    const std::size_t count = std::min<std::size_t>(bytes.size(), max - out.size());
    out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
    bytes.erase(0, count);
    if (bytes.empty()) arrivals_.erase(arrivals_.begin());
  }
  return ERROR_SUCCESS;
}

DWORD ScriptedLine::Put(std::span<const BYTE> bytes, DWORD& taken) {
  taken = 0;
  std::lock_guard<std::mutex> lock(mutex_);
  if (hungUp_) return ERROR_DEVICE_NOT_CONNECTED;
  // A stalled line accepts nothing yet reports success, so the write stays unfinished and its
  // time-out can apply.
  if (stalled_) return ERROR_SUCCESS;
  const Duration now = clock_.Uptime();
  std::string text(bytes.begin(), bytes.end());
  writes_.push_back(Written{now, baud_, text});
  heard_ += text;
  taken = static_cast<DWORD>(bytes.size());
  for (Rule& rule : rules_) {
    // A rule with baud 0 applies at any speed. For others, text heard at the wrong speed is
    // skipped for good, so a later speed change does not bring a reply to it.
    if (rule.baud != 0 && rule.baud != baud_) {
      rule.from = heard_.size();
      continue;
    }
    std::size_t found;
    // Searching the whole of heard_ finds text split over several writes, and moving past each
    // match gives "ATAT" two replies to "AT". An empty pattern would match forever, so it is left
    // out.
    while (!rule.heard.empty() && (found = heard_.find(rule.heard, rule.from)) != std::string::npos) {
      rule.from = found + rule.heard.size();
      Schedule(now + rule.after, rule.reply);
    }
  }
  return ERROR_SUCCESS;
}

void ScriptedLine::ApplyFormat(const DCB& dcb) {
  std::lock_guard<std::mutex> lock(mutex_);
  baud_ = dcb.BaudRate;
}

DWORD ScriptedLine::ModemStatus() {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_;
}

}  // namespace platform
