// The pod's input reports as a read delivers them: any length and content. A report is taken
// only with its layout's kind bytes, a code the command table knows and every byte its payload
// needs within the report.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/common/FuzzCheck.h"
#include "speaker/device/PodCommandTable.h"
#include "speaker/device/PodReport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const BYTE> report(data, size);
  const auto node = ReadPodReport(report);
  if (!node) return 0;
  fuzz::Check(size >= 10, "a taken report holds its code");
  const bool key = report[7] == 0x02 && report[8] == 0xB1;
  fuzz::Check(key || (report[7] == 0x01 && report[8] == 0xB2 && size >= 16), "only the two layouts are taken");
  const int row = FindCommandByCode(node->code);
  fuzz::Check(row >= 0, "the code has a row");
  fuzz::Check(node->length == PodCommandTable[row].payloadLength, "the payload has the row's length");
  fuzz::Check(!key || size >= 10u + node->length, "a key's payload lies within the report");
  fuzz::Check((node->length == 0) == (node->bytes == nullptr), "bytes exactly when there is a payload");
  return 0;
}
