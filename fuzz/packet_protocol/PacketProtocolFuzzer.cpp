// What the answering system sends: any bytes on the line while the exchange receives a packet,
// reply payloads read as records, and payloads read as fields; and lines of the access-number
// table. A returned acknowledged packet is valid; records lie before the checksum; nothing reads
// outside the packet; a table line's columns stay terminated within their fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "fuzz/common/FuzzSerialDevice.h"
#include "registration/delivery/CountryDialer.h"
#include "registration/delivery/Packet.h"
#include "registration/delivery/PacketExchanger.h"
#include "registration/delivery/PacketFields.h"
#include "registration/delivery/PacketRecord.h"
#include "registration/kit/FieldList.h"

namespace {

void ReceiveFromLine(fuzz::FuzzInput& input) {
  auto [line, device] = fuzz::FuzzSerialDevice();
  device.SetAborted(false);
  const bool acknowledge = input.Flag();
  const bool requireData = input.Flag();
  const DWORD expected = input.Pick(3);
  const auto rest = input.Rest();
  line.Send(std::string(rest.begin(), rest.end()));
  PacketExchanger exchanger(0, &device);
  Packet packet;
  try {
    exchanger.ReceivePacket(&packet, acknowledge, requireData, expected);
    if (acknowledge) fuzz::Check(packet.Validate(requireData), "an acknowledged packet is valid");
    fuzz::Check(packet.UsedLength() <= packet.Size(), "the used length lies in the array");
  } catch (int failed) {
    fuzz::Check(failed == PacketExchanger::kExchangeFailed, "failures throw -1");
  }
  fuzz::DrainFuzzSerial(device);
}

// The payload in a packet sized to it, as a received reply lies.
void FillPacket(Packet& packet, std::span<const std::uint8_t> payload) {
  packet.Append(payload.data(), static_cast<LONG>(payload.size()));
  packet.Finish();
  packet.SetSize(packet.UsedLength());
}

void ReadRecords(std::span<const std::uint8_t> payload) {
  Packet packet;
  FillPacket(packet, payload);
  packet.SetReadMode(1);
  const BYTE* record = nullptr;
  while (ReadNextRecord(&packet, &record)) {
    const PacketRecord read(record);
    const std::size_t start = static_cast<std::size_t>(record - packet.Data());
    fuzz::Check(start + 8 + read.DataLength() <= packet.Size() - 2, "a record ends before the checksum");
    if (read.TypeIndex() == kRecordSETF) read.Text();
    if (read.TypeIndex() == kRecordTCMD) read.ScriptText();
  }
}

void ReadFields(fuzz::FuzzInput& input) {
  const int flags = input.Byte() & 1;
  Packet packet;
  FillPacket(packet, input.Rest());
  FieldList list;
  ReadFieldsFromPacket(&packet, nullptr, &list, flags);
  for (const auto& field : list) {
    fuzz::Check(field->GetValue().size() <= packet.Size(), "a value comes from the packet");
  }
}

void ParseTableLine(std::span<const std::uint8_t> bytes) {
  static CountryDialer dialer;
  const std::string line(bytes.begin(), bytes.end());
  const WORD before = dialer.Count();
  if (!dialer.ParseLine(line.c_str()) || dialer.Count() == before) return;
  const DialerEntry& entry = dialer.At(static_cast<WORD>(dialer.Count() - 1));
  fuzz::Check(memchr(entry.country, 0, sizeof entry.country) != nullptr && memchr(entry.city, 0, sizeof entry.city) &&
                  memchr(entry.number, 0, sizeof entry.number),
              "the columns are terminated");
  dialer.ColumnTexts(CountryDialer::kColumnNumber, u"", u"");
  if (dialer.Count() > 1000) dialer.SetLanguage(LangCode(std::string_view("EN")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  fuzz::FuzzMachine();
  fuzz::FuzzInput input(data, size);
  switch (input.Pick(4)) {
    case 0: ReceiveFromLine(input); break;
    case 1: ReadRecords(input.Rest()); break;
    case 2: ReadFields(input); break;
    default: ParseTableLine(input.Rest()); break;
  }
  return 0;
}
