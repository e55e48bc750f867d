// What the modem side sends: replies matched against the Hayes result table, any bytes on the
// line while a device waits for a text, and the records TAPI fills in as the line manager reads
// them. A matched row's form occurs in the reply; a wait ends with 0 only when the text went by
// and otherwise with a time-out; no reader reads outside its record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "fuzz/common/FuzzSerialDevice.h"
#include "registration/delivery/HayesResultTable.h"
#include "registration/delivery/TapiReplies.h"

namespace {

void MatchReply(std::string_view reply) {
  const HayesResult* row = FindHayesResult(reply);
  if (row == nullptr) return;
  fuzz::Check(reply.find(row->verbal) != std::string_view::npos || reply.find(row->numeric) != std::string_view::npos,
              "a matched row's form occurs in the reply");
}

void WaitOnLine(fuzz::FuzzInput& input) {
  using namespace std::chrono_literals;
  auto [line, device] = fuzz::FuzzSerialDevice();
  const auto textBytes = input.Block();
  const std::string text(textBytes.begin(), textBytes.end());
  const std::string wanted = text.substr(0, text.find('\0'));
  const LONG limit = input.Byte();
  const bool slowly = input.Flag();
  const auto rest = input.Rest();
  const std::string sent(rest.begin(), rest.end());
  if (slowly) {
    line.SendSlowly(sent, 20ms);
  } else {
    line.Send(sent);
  }
  const LONG result = device.WaitForString(wanted.c_str(), limit, 0);
  fuzz::Check(result == 0 || result == CommDevice::kTimedOut, "a wait ends matched or timed out");
  if (result == 0) fuzz::Check(sent.find(wanted) != std::string::npos, "a match went by on the line");
  fuzz::DrainFuzzSerial(device);
}

void ReadRecords(std::span<const BYTE> record) {
  ReadNeededSize(record);
  if (const auto caps = ReadDevCaps(record)) {
    fuzz::Check(caps->lineName.size() * 2 <= record.size(), "the line name lies in the record");
  }
  ReadLineDeviceId(record);
  ReadCommHandle(record);
  if (const auto dialable = ReadDialableString(record)) {
    fuzz::Check(dialable->size() * 2 <= record.size(), "the dialable string lies in the record");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  fuzz::FuzzMachine();
  fuzz::FuzzInput input(data, size);
  switch (input.Pick(3)) {
    case 0: {
      const auto reply = input.Rest();
      MatchReply(std::string_view(reinterpret_cast<const char*>(reply.data()), reply.size()));
      break;
    }
    case 1: WaitOnLine(input); break;
    default: ReadRecords(input.Rest()); break;
  }
  return 0;
}
