/*
 * Sends property requests through KsPropertyHandler and checks the status, the reported size and
 * which handler ran. Each request is built as raw bytes by Property and wrapped in a
 * DeviceControlIrp. The handlers in the item table leave their traces in g_seen, which has to be
 * cleared before each request.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ntkernel/DeviceControlIrp.h"
#include "win/ntkernel.h"

namespace {

// The two sets differ in their last byte only, so a lookup that compares less than the whole GUID
// picks the wrong one.
constexpr GUID kSet{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kOtherSet{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 9}};

struct Seen {
  int gets = 0;
  int sets = 0;
  ULONG id = 0;
  void* data = nullptr;
  void* context = nullptr;
};
// Handlers are plain function pointers and can capture nothing, so what they saw has to be global.
Seen g_seen;

// Both directions record the same things and differ only in the counter, which shows whether the
// GET or the SET slot was called.
NTSTATUS Record(PIRP irp, PKSIDENTIFIER request, PVOID data, int& counter) {
  ++counter;
  g_seen.id = request->Id;
  g_seen.data = data;
  g_seen.context = irp->Tail.Overlay.DriverContext[3];
  return STATUS_SUCCESS;
}
NTSTATUS OnGet(PIRP irp, PKSIDENTIFIER request, PVOID data) { return Record(irp, request, data, g_seen.gets); }
NTSTATUS OnSet(PIRP irp, PKSIDENTIFIER request, PVOID data) { return Record(irp, request, data, g_seen.sets); }

// Each row gives the id, the GET handler, the least property size, the least data size and the SET
// handler. The sizes differ between the rows, so a check against the wrong item shows.
const KSPROPERTY_ITEM kItems[] = {
    {3, OnGet, 24, 4, OnSet},
    {7, OnGet, 32, 8, OnSet},
};
const KSPROPERTY_SET kSets[] = {{&kSet, 2, kItems}};

std::vector<BYTE> Property(REFGUID set, ULONG id, ULONG flags, size_t size = platform::kKsPropertyBytes) {
  std::vector<BYTE> bytes(platform::kKsPropertyBytes);
  platform::KsPropertyToBytes(KSPROPERTY{set, id, flags}, bytes.data());
  // The property is written at full size first and then cut or padded with zeros, which gives
  // short inputs as well as long ones.
  bytes.resize(size);
  return bytes;
}

struct Case {
  const char* what;
  std::vector<BYTE> input;
  ULONG outputLength;
  NTSTATUS status;
  ULONG_PTR information;
  int gets;
  int sets;
};

TEST(KsPropertyHandler, LooksUpChecksSizesAndDispatches) {
  // Wherever a check fails, both counters stay 0: no handler may run. A size query reports the
  // item's data size although its status is not success, and it does so for SET as well as GET.
  const Case cases[] = {
      {"GET", Property(kSet, 3, KSPROPERTY_TYPE_GET), 4, STATUS_SUCCESS, 4, 1, 0},
      {"SET", Property(kSet, 3, KSPROPERTY_TYPE_SET), 4, STATUS_SUCCESS, 0, 0, 1},
      {"topology bit ignored", Property(kSet, 3, KSPROPERTY_TYPE_GET | KSPROPERTY_TYPE_TOPOLOGY), 4, STATUS_SUCCESS, 4, 1, 0},
      {"larger buffers", Property(kSet, 3, KSPROPERTY_TYPE_GET, 40), 16, STATUS_SUCCESS, 4, 1, 0},
      {"no input", {}, 4, STATUS_INVALID_BUFFER_SIZE, 0, 0, 0},
      {"short input", Property(kSet, 3, KSPROPERTY_TYPE_GET, 23), 4, STATUS_INVALID_BUFFER_SIZE, 0, 0, 0},
      {"foreign set", Property(kOtherSet, 3, KSPROPERTY_TYPE_GET), 4, STATUS_PROPSET_NOT_FOUND, 0, 0, 0},
      {"unknown id", Property(kSet, 4, KSPROPERTY_TYPE_GET), 4, STATUS_NOT_FOUND, 0, 0, 0},
      {"neither GET nor SET", Property(kSet, 3, 0), 4, STATUS_INVALID_PARAMETER, 0, 0, 0},
      {"GET and SET", Property(kSet, 3, KSPROPERTY_TYPE_GET | KSPROPERTY_TYPE_SET), 4, STATUS_INVALID_PARAMETER, 0, 0, 0},
      {"below the item's property size", Property(kSet, 7, KSPROPERTY_TYPE_GET, 28), 8, STATUS_INVALID_BUFFER_SIZE, 0, 0, 0},
      {"size query", Property(kSet, 7, KSPROPERTY_TYPE_GET, 32), 0, STATUS_BUFFER_OVERFLOW, 8, 0, 0},
      {"size query on SET", Property(kSet, 3, KSPROPERTY_TYPE_SET), 0, STATUS_BUFFER_OVERFLOW, 4, 0, 0},
      {"short data", Property(kSet, 3, KSPROPERTY_TYPE_GET), 3, STATUS_BUFFER_TOO_SMALL, 0, 0, 0},
      {"short data on SET", Property(kSet, 7, KSPROPERTY_TYPE_SET, 32), 7, STATUS_BUFFER_TOO_SMALL, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen = {};
    platform::DeviceControlIrp request(IOCTL_KS_PROPERTY, c.input, c.outputLength);
    PIRP irp = request.Irp();
    int marker = 0;
    // The handler must find this driver context in the request, and it must still be there
    // afterwards.
    irp->Tail.Overlay.DriverContext[3] = &marker;
    EXPECT_EQ(KsPropertyHandler(irp, 1, kSets), c.status);
    EXPECT_EQ(irp->IoStatus.Information, c.information);
    EXPECT_EQ(g_seen.gets, c.gets);
    EXPECT_EQ(g_seen.sets, c.sets);
    EXPECT_EQ(irp->Tail.Overlay.DriverContext[3], &marker);
    // Only a request that reached a handler has left data and context to compare.
    if (c.gets + c.sets == 1) {
      EXPECT_EQ(g_seen.data, irp->UserBuffer);
      EXPECT_EQ(g_seen.context, &marker);
    }
  }
}

TEST(KsPropertyHandler, PicksTheSetByGuidAmongSeveral) {
  // The set listed first has no id 7, so stopping there would give STATUS_NOT_FOUND. Its GET slot
  // holds OnSet, which would count as a set.
  const KSPROPERTY_ITEM other[] = {{3, OnSet, 24, 4, OnSet}};
  const KSPROPERTY_SET sets[] = {{&kOtherSet, 1, other}, {&kSet, 2, kItems}};
  g_seen = {};
  platform::DeviceControlIrp request(IOCTL_KS_PROPERTY, Property(kSet, 7, KSPROPERTY_TYPE_GET, 32), 8);
  EXPECT_EQ(KsPropertyHandler(request.Irp(), 2, sets), STATUS_SUCCESS);
  EXPECT_EQ(g_seen.gets, 1);
  EXPECT_EQ(g_seen.id, 7u);
}

}  // namespace
