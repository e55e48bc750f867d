/*
 * Builds modem commands, reads and classifies the replies, and searches the baud indexes for one
 * that gets an "OK". Synchronize runs Probe over the candidates, and Probe relies on SendCommand,
 * ReadReply and MatchResultCode. The last command and reply live in the shared settings, so each
 * exchange overwrites the one before. A speed that works is remembered as the preferred one for
 * the next search.
 */
#include "registration/delivery/HayesDevice.h"

#include <vector>

#include "registration/delivery/HayesResultTable.h"
#include "win/text.h"

namespace {
constexpr LONG kMatchNone = -1;
constexpr LONG kResetPauseTenths = 20;
constexpr LONG kAfterSyncPauseTenths = 5;

const BYTE* CommandBytes(std::string_view text) { return reinterpret_cast<const BYTE*>(text.data()); }
}  // namespace

HayesDevice::HayesDevice(const WCHAR* name) : TapiSerial(name) { InitSettings(); }

HayesDevice::~HayesDevice() {
  // This runs before the base class is destroyed, while the port can still be written to.
  if (ReadHandle() != nullptr) SendCommand("S0=0");
}

void HayesDevice::InitSettings() { settings_ = HayesSettings(); }

LONG HayesDevice::IsConnected() { return settings_.connected; }

LONG HayesDevice::SendCommand(std::string_view command) {
  std::string& line = settings_.command;
  // The line is built in the settings' own buffer, so the command passed in must not be a view of
  // settings_.command. "H0" becomes "ATE0Q0H0" and a carriage return.
  line = settings_.prefix + settings_.echo + settings_.quiet;
  line += command;
  line += settings_.terminator;
  if (line.size() >= HayesSettings::kBufferBytes) line.resize(HayesSettings::kBufferBytes - 1);
  return Send(CommandBytes(line), static_cast<LONG>(line.size()));
}

LONG HayesDevice::ReadReply() {
  BYTE buffer[HayesSettings::kBufferBytes] = {};
  const LONG count = ReadFully(buffer, static_cast<LONG>(HayesSettings::kBufferBytes - 1), settings_.replyEmptyReads);
  // Cleared before the result is examined, so an abort or a silent modem leaves no old reply to be
  // matched.
  settings_.reply.clear();
  if (count == kAborted) {
    SetAborted(true);
    return kAborted;
  }
  if (count > 0) settings_.reply.assign(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
  return count;
}

LONG HayesDevice::MatchResultCode(std::string_view reply, std::string_view* rowText) {
  Log((u"Checking ... " + platform::ClassicToWide(reply)).c_str());
  const HayesResult* row = FindHayesResult(reply);
  // Without a match, rowText is left as it was.
  if (row == nullptr) return kMatchNone;
  Log((u"Matched Command " + platform::ClassicToWide(row->verbal)).c_str());
  if (rowText != nullptr) *rowText = row->verbal;
  return row->code;
}

bool HayesDevice::Probe(LONG index, bool escapeFirst) {
  SetBaud(index);
  if (escapeFirst) {
    // A modem in data mode takes "+++" as an escape only with silence around it, hence the pauses
    // on both sides. The five pauses of 20 tenths add about 10 seconds to each such probe.
    PauseTenths(settings_.guardTenths);
    Send(CommandBytes("+++"), 3);
    PauseTenths(settings_.guardTenths);
    Send(CommandBytes("AT\r"), 3);
    PauseTenths(settings_.guardTenths);
    SendCommand("H0");
    PauseTenths(settings_.guardTenths);
    Send(CommandBytes("+++"), 3);
    PauseTenths(settings_.guardTenths);
  }
  // Drops what the escape sequence brought in, so that an earlier "OK" is not taken for the answer
  // to "E0".
  TossInput(30, 0);
  SendCommand("E0");
  return ReadReply() > 0 && MatchResultCode(settings_.reply) == 0;
}

LONG HayesDevice::Synchronize() {
  SetAborted(false);
  settings_.synchronised = false;
  for (LONG pass = 1; pass <= settings_.passes; ++pass) {
    std::vector<LONG> indexes;
    const LONG preferred = settings_.preferredBaud;
    // The preferred index goes first in passes 1 and 3 and is not removed from the regular list:
    // with the defaults the order is 1, 4, 3, 1, 0, 2.
    if ((pass == 1 || pass == 3) && preferred >= 0 && preferred < kBaudCount) indexes.push_back(preferred);
    indexes.insert(indexes.end(), std::begin(settings_.probes), std::end(settings_.probes));
    for (LONG index : indexes) {
      if (Aborted()) return kAborted;
      // Only the third pass sends the slow escape sequence.
      if (Probe(index, pass == 3)) {
        settings_.synchronised = true;
        settings_.preferredBaud = index;
        return 0;
      }
    }
  }
  return kFailed;
}

LONG HayesDevice::ResetLine(LONG* baudIndex) {
  ClearPortErrors();
  SetAborted(false);
  ShowStatus(u"Resetting Modem");
  PauseTenths(kResetPauseTenths);
  TossInput(100, 0);
  Synchronize();
  PauseTenths(kAfterSyncPauseTenths);
  TossInput(20, 0);
  SendCommand("Z");
  // Set after the first synchronisation, which may have stored another index, so that the caller's
  // choice leads the second search.
  if (baudIndex != nullptr) settings_.preferredBaud = *baudIndex;
  const LONG result = Synchronize();
  if (result == 0) ShowStatus(u"OK after reset");
  return result;
}
