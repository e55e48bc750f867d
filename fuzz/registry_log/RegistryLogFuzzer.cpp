// The registry's change log from the machine folder, which anything may have written. The
// fuzzer's blocks become records, most with a checksum that holds so the payloads are read. The
// records read must encode back to exactly the bytes they came from, and a machine that replays
// the log must write a hive that loads into the same registry again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzFolder.h"
#include "fuzz/common/FuzzInput.h"
#include "platform/registry/HiveLog.h"
#include "platform/registry/Registry.h"
#include "win/byteorder.h"

namespace {

using platform::HiveLog;

std::vector<BYTE> LogFromInput(fuzz::FuzzInput& input) {
  std::vector<BYTE> log;
  while (!input.Empty()) {
    const BYTE shape = input.Byte();
    const auto payload = input.Bytes(input.Word16() % 512);
    BYTE header[8];
    platform::PutLittleEndian(header, static_cast<std::uint32_t>(payload.size()));
    platform::PutLittleEndian(header + 4, HiveLog::Checksum(payload));
    if (shape & 0x01) header[shape >> 5] ^= static_cast<BYTE>(shape | 1);
    log.insert(log.end(), header, header + sizeof header);
    log.insert(log.end(), payload.begin(), payload.end());
  }
  // Now and then a record cut short at the end.
  if (!log.empty() && (log.back() & 0x0F) == 0) log.resize(log.size() - log.back() % log.size());
  return log;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  fuzz::FuzzInput input(data, size);
  const std::vector<BYTE> log = LogFromInput(input);

  const auto records = HiveLog::Read(log);
  fuzz::Check(records.end <= log.size(), "the log's records end past its bytes");
  std::vector<BYTE> again;
  for (const auto& change : records.changes) HiveLog::Append(again, change);
  fuzz::Check(again == std::vector<BYTE>(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(records.end)),
              "the records read do not encode back to the bytes they came from");

  // The log alone: the hive the last input's replay wrote goes.
  static const std::filesystem::path folder = fuzz::ScratchFolder("log");
  std::filesystem::remove(folder / "Registry.reg");
  fuzz::PutFile(folder / "Registry.reg.log", log);
  std::u16string replayed;
  {
    platform::Machine machine(folder);
    replayed = machine.Get<platform::Registry>().Dump(u"");
  }
  platform::Machine reloaded(folder);
  fuzz::Check(reloaded.Get<platform::Registry>().Dump(u"") == replayed,
              "the hive written from a replayed log loads as a different registry");
  return 0;
}
