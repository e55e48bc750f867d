/*
 * Runs hand-built reports through ReadPodReport in one table-driven test, which checks the code
 * and payload of each accepted report and that the others give no node.
 */
#include <gtest/gtest.h>

#include <vector>

#include "speaker/device/PodCommandTable.h"
#include "speaker/device/PodReport.h"

namespace {

// Seven zero bytes come first, so the tail starts at index 7, which puts a key's code at 9 and its
// payload at 10. `size` pads but does not cut: a two-byte tail with size 9 ends just before the
// code.
std::vector<BYTE> Bytes(std::initializer_list<BYTE> tail, std::size_t size = 65) {
  std::vector<BYTE> report(7, 0);
  report.insert(report.end(), tail);
  if (report.size() < size) report.resize(size, 0);
  return report;
}

TEST(PodReportTest, TakesKeysWithRowsAndStatusReportsOfFullLength) {
  ResetPodCommandTable();
  struct Case {
    const char* what;
    std::vector<BYTE> report;
    int code;  // -1: not taken
    std::vector<BYTE> payload;
  };
  // A status is expected under code 0x4A with the byte after 0x0C left out: 0C 99 1 2 3 4 5 gives
  // the payload 0C 1 2 3 4 5.
  const Case cases[] = {
      {"key", Bytes({0x02, 0xB1, 0xC0}), 0xC0, {}},
      {"key with payload", Bytes({0x02, 0xB1, 0x5F, 0xC9, 0xAA}), 0x5F, {0xC9}},
      {"status as a key", Bytes({0x02, 0xB1, 0x4A, 1, 2, 3, 4, 5, 6}), 0x4A, {1, 2, 3, 4, 5, 6}},
      {"status", Bytes({0x01, 0xB2, 0x0C, 0x99, 1, 2, 3, 4, 5}), 0x4A, {0x0C, 1, 2, 3, 4, 5}},
      {"shortest status", Bytes({0x01, 0xB2, 0x0C, 0x99, 1, 2, 3, 4, 5}, 16), 0x4A, {0x0C, 1, 2, 3, 4, 5}},
      {"code 0", Bytes({0x02, 0xB1, 0x00}), -1, {}},
      {"code without a row", Bytes({0x02, 0xB1, 0x4B}), -1, {}},
      {"other kind", Bytes({0x03, 0xB1, 0xC0}), -1, {}},
      {"kinds crossed", Bytes({0x02, 0xB2, 0xC0}), -1, {}},
      {"cut before the code", Bytes({0x02, 0xB1}, 9), -1, {}},
      {"cut before the payload", Bytes({0x02, 0xB1, 0x5F}, 10), -1, {}},
      {"cut status", Bytes({0x01, 0xB2, 0x0C, 0x99, 1, 2, 3, 4}, 15), -1, {}},
      {"empty", {}, -1, {}},
  };
  for (const auto& c : cases) {
    auto node = ReadPodReport(c.report);
    ASSERT_EQ(node.has_value(), c.code >= 0) << c.what;
    if (!node) continue;
    EXPECT_EQ(node->code, c.code) << c.what;
    EXPECT_EQ(std::vector<BYTE>(node->bytes.get(), node->bytes.get() + node->length), c.payload) << c.what;
  }
}

}  // namespace
