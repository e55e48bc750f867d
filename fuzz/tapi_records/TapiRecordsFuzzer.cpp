// The line functions' records: call parameters of any bytes read (a record either refused or read
// with its modes valid), and records of any fixed size, parts and caller size written (nothing
// past the caller's size; parts inside the used size, or none at all).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "platform/tapi/TapiRecords.h"
#include "win/byteorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  if (input.Flag()) {
    const auto record = input.Rest();
    platform::CallParameters read;
    if (platform::ReadCallParams(record, read) == 0) {
      fuzz::Check(record.size() >= platform::kCallParamsFixedSize, "a read record holds its fixed part");
      fuzz::Check(std::has_single_bit(read.mediaMode), "one media mode");
      fuzz::Check(std::has_single_bit(read.bearerMode), "one bearer mode");
    }
    return 0;
  }
  static constexpr DWORD kFixedSizes[] = {sizeof(VARSTRING), sizeof(LINECALLSTATUS), sizeof(LINETRANSLATEOUTPUT),
                                          sizeof(LINEDEVCAPS)};
  const DWORD fixed = kFixedSizes[input.Pick(4)];
  const DWORD total = std::max<DWORD>(4, input.Word16() % 4096);
  platform::RecordWriter writer(fixed);
  // Parts whose size and offset fields lie in the fixed part, two DWORDs apart.
  const std::size_t parts = input.Pick(4);
  for (std::size_t i = 0; i < parts; ++i) {
    const std::size_t field = 12 + 8 * (input.Pick((fixed - 16) / 8));
    writer.Part(field, field + 4, input.BlockCopy());
  }
  std::vector<BYTE> record(total + 16, 0xA5);
  platform::PutLittleEndian<DWORD>(record.data(), total);
  bool complete = false;
  if (writer.WriteTo(record.data(), &complete) != 0) {
    fuzz::Check(total < fixed && record[4] == 0xA5, "a refused record is left alone");
    return 0;
  }
  const DWORD used = platform::GetLittleEndian<DWORD>(&record[8]);
  fuzz::Check(used <= total, "used within the caller's size");
  for (DWORD i = total; i < record.size(); ++i) fuzz::Check(record[i] == 0xA5, "nothing past the caller's size");
  fuzz::Check(complete == (used == writer.NeededSize()), "complete when all parts fit");
  return 0;
}
