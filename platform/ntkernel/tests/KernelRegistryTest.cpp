/*
 * Drives ZwSetValueKey and ZwQueryValueKey on a key opened through the host registry, and compares
 * the outcome with what the registry itself holds. The fixture opens the key before each test and
 * closes it afterwards, while its Query helper prepares the buffer and the counted name. The last
 * test needs no machine: it parses value bytes directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine/TestMachine.h"
#include "platform/ntkernel/KernelRegistry.h"
#include "platform/registry/Registry.h"
#include "win/errors.h"
#include "win/ntkernel.h"

namespace {

constexpr char16_t kKeyPath[] = u"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Test\\Parameters";

class KernelRegistryTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, so no test runs with an unopened key.
  void SetUp() override { ASSERT_EQ(Registry().OpenSystemKey(kKeyPath, true, &key), ERROR_SUCCESS); }
  void TearDown() override { Registry().CloseKey(key); }
  platform::Registry& Registry() { return machine->Get<platform::Registry>(); }
  HANDLE Handle() { return key; }

  // The buffer is filled with 0xEE first, so bytes the query leaves alone can be told from written
  // ones. Length 0 passes a null buffer, as a caller does when it only asks for the size.
  NTSTATUS Query(const char16_t* name, ULONG length, std::vector<BYTE>& out, ULONG& result) {
    UNICODE_STRING s;
    RtlInitUnicodeString(&s, name);
    out.assign(length, 0xEE);
    return ZwQueryValueKey(Handle(), &s, KeyValuePartialInformation, length ? out.data() : nullptr, length, &result);
  }

  platform::TestMachine machine;
  HKEY key = nullptr;
};

TEST_F(KernelRegistryTest, SetValueWritesTheTypeAndBytes) {
  UNICODE_STRING name;
  RtlInitUnicodeString(&name, u"Level");
  BYTE bytes[] = {0x9A, 0x99, 0x99, 0x3E};
  EXPECT_EQ(ZwSetValueKey(Handle(), &name, 0, REG_BINARY, bytes, 4), STATUS_SUCCESS);
  const auto stored = Registry().ValueAt(kKeyPath, u"Level");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->type, REG_BINARY);
  EXPECT_EQ(stored->data, std::vector<BYTE>(bytes, bytes + 4));
  // A counted name is taken by its length, not up to a terminator.
  UNICODE_STRING counted{4, 4, const_cast<PWSTR>(u"LevelX")};
  // Length 4 is two characters, so the value is stored as "Le" although the text behind the
  // pointer goes on.
  EXPECT_EQ(ZwSetValueKey(Handle(), &counted, 0, REG_DWORD, bytes, 4), STATUS_SUCCESS);
  EXPECT_TRUE(Registry().ValueAt(kKeyPath, u"Le").has_value());
  // Three bytes are no whole number of two-byte characters, so the name is refused.
  UNICODE_STRING odd{3, 4, const_cast<PWSTR>(u"Le")};
  EXPECT_EQ(ZwSetValueKey(Handle(), &odd, 0, REG_DWORD, bytes, 4), STATUS_INVALID_PARAMETER);
}

TEST_F(KernelRegistryTest, QueryFollowsTheSizeProtocol) {
  Registry().SetValueAt(kKeyPath, u"Mode", REG_DWORD, platform::DwordValueBytes(0x01020304));
  struct Case {
    ULONG length;
    NTSTATUS status;
    std::vector<BYTE> head;  // the bytes written, then untouched filler
  };
  // Three little-endian 32-bit fields come before the data: title index 0, type 4 (REG_DWORD) and
  // data length 4.
  const std::vector<BYTE> header = {0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0};
  auto with = [&](std::vector<BYTE> data) {
    std::vector<BYTE> all = header;
    all.insert(all.end(), data.begin(), data.end());
    return all;
  };
  // The value needs 12 header bytes plus 4 of data, 16 in all. Below 12 nothing is written; from
  // 12 to 15 the header and as much data as fits are, with an overflow status; from 16 the query
  // succeeds and leaves the surplus alone. At 14, two data bytes fit: 4 and 3, the low end of
  // 0x01020304.
  const Case cases[] = {
      {0, STATUS_BUFFER_TOO_SMALL, {}},
      {11, STATUS_BUFFER_TOO_SMALL, std::vector<BYTE>(11, 0xEE)},
      {12, STATUS_BUFFER_OVERFLOW, header},
      {14, STATUS_BUFFER_OVERFLOW, with({4, 3})},
      {16, STATUS_SUCCESS, with({4, 3, 2, 1})},
      {20, STATUS_SUCCESS, with({4, 3, 2, 1, 0xEE, 0xEE, 0xEE, 0xEE})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::vector<BYTE> out;
    ULONG result = 0;
    EXPECT_EQ(Query(u"Mode", c.length, out, result), c.status);
    // The full size is reported in every case, so that a caller can size its second call from the
    // first.
    EXPECT_EQ(result, 16u);
    EXPECT_EQ(out, c.head);
  }
}

TEST_F(KernelRegistryTest, QueryFailures) {
  std::vector<BYTE> out;
  ULONG result = 0;
  EXPECT_EQ(Query(u"Missing", 16, out, result), STATUS_OBJECT_NAME_NOT_FOUND);
  Registry().SetValueAt(kKeyPath, u"Mode", REG_DWORD, platform::DwordValueBytes(1));
  // The failure is spent on one operation, so the same query succeeds right after it.
  Registry().FailNextOperations(kKeyPath, 1, ERROR_ACCESS_DENIED);
  EXPECT_EQ(Query(u"Mode", 16, out, result), STATUS_ACCESS_DENIED);
  EXPECT_EQ(Query(u"Mode", 16, out, result), STATUS_SUCCESS);
  UNICODE_STRING name;
  RtlInitUnicodeString(&name, u"Mode");
  EXPECT_EQ(ZwQueryValueKey(Handle(), &name, KeyValueFullInformation, out.data(), 16, &result), STATUS_INVALID_PARAMETER);
  EXPECT_EQ(ZwQueryValueKey(Handle(), &name, KeyValuePartialInformation, out.data(), 16, nullptr),
            STATUS_INVALID_PARAMETER);
  EXPECT_EQ(ZwQueryValueKey(reinterpret_cast<HANDLE>(0x7777), &name, KeyValuePartialInformation, out.data(), 16, &result),
            STATUS_INVALID_HANDLE);
}

TEST_F(KernelRegistryTest, HookRunsBeforeEachQuery) {
  auto& kernel = machine->Get<platform::KernelRegistry>();
  std::vector<size_t> calls;
  // Numbers run on from the machine's start, so the expected ones are relative to this count.
  const size_t first = kernel.QueryCount();
  kernel.OnQuery([&](size_t call) { calls.push_back(call); });
  std::vector<BYTE> out;
  ULONG result = 0;
  // Neither value exists and there is no buffer, yet the hook runs: it comes before the outcome is
  // known.
  Query(u"A", 0, out, result);
  Query(u"B", 0, out, result);
  EXPECT_EQ(calls, (std::vector<size_t>{first, first + 1}));
  // The hook holds a reference to the local vector and must be gone before that is destroyed.
  kernel.OnQuery(nullptr);
}

TEST(KeyValuePartial, ReadsOnlyWhatTheBytesHold) {
  const BYTE whole[] = {0, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4};
  const auto value = platform::ReadKeyValuePartial(whole, 16);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->type, 3u);
  EXPECT_EQ(value->dataLength, 4u);
  // The data is not copied: the pointer leads into the caller's bytes, which must outlive the
  // value.
  EXPECT_EQ(value->data, whole + 12);
  EXPECT_FALSE(platform::ReadKeyValuePartial(whole, 15));  // data cut short
  EXPECT_FALSE(platform::ReadKeyValuePartial(whole, 11));  // header cut short
  EXPECT_FALSE(platform::ReadKeyValuePartial(nullptr, 16));
  // The claimed length is the largest 32-bit number. Added to the 12 header bytes in 32 bits it
  // would wrap to 11 and seem to fit into 13.
  const BYTE huge[] = {0, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1};
  EXPECT_FALSE(platform::ReadKeyValuePartial(huge, 13));
}

}  // namespace
