/*
 * Recognises the two report layouts and copies their payload into a node of its own, so the caller
 * may reuse the read buffer at once.
 */
#include "speaker/device/PodReport.h"

#include <algorithm>
#include <vector>

#include "speaker/device/PodCommandTable.h"

namespace {

constexpr std::size_t kKindOffset = 7;
constexpr std::size_t kCodeOffset = 9;
constexpr std::size_t kKeyPayloadOffset = 10;
constexpr std::size_t kStatusReportLength = 16;

}  // namespace

std::optional<_CommandNode> ReadPodReport(std::span<const BYTE> report) {
  // Makes bytes 7 to 9 readable for both layouts; each branch then checks its own longer need.
  if (report.size() <= kCodeOffset) return std::nullopt;
  _CommandNode node;
  std::vector<BYTE> payload;
  if (report[kKindOffset] == 0x02 && report[kKindOffset + 1] == 0xB1) {
    node.code = report[kCodeOffset];
    const int row = FindCommandByCode(node.code);
    if (node.code == 0 || row < 0 || PodCommandTable[row].accept == 0) return std::nullopt;
    const std::size_t length = PodCommandTable[row].payloadLength;
    // The row decides the length: a VolumeLevel report carries one payload byte and so needs at
    // least 11 bytes.
    if (report.size() < kKeyPayloadOffset + length) return std::nullopt;
    payload.assign(report.begin() + kKeyPayloadOffset, report.begin() + kKeyPayloadOffset + length);
  } else if (report[kKindOffset] == 0x01 && report[kKindOffset + 1] == 0xB2) {
    if (FindCommandByCode(kStatusPodCode) < 0 || report.size() < kStatusReportLength) return std::nullopt;
    node.code = kStatusPodCode;
    // Byte 10 is left out, so the status bytes are not one contiguous run.
    payload = {report[9], report[11], report[12], report[13], report[14], report[15]};
  } else {
    return std::nullopt;
  }
  node.length = static_cast<WORD>(payload.size());
  if (!payload.empty()) {
    node.bytes = std::make_unique<BYTE[]>(payload.size());
    std::copy(payload.begin(), payload.end(), node.bytes.get());
  }
  return node;
}
