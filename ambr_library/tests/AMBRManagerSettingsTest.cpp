/*
 * Checks how the manager saves its settings to a registry key and loads them back. The fixture
 * keeps the key open, and Store and Stored reach its values without going through the manager.
 * Loading takes two queries per value, one for the size and one for the data, with a pool buffer
 * allocated in between, and several tests make one of these steps fail. A value that cannot be
 * used leaves its setting unchanged, while the load goes on and still reports success.
 */
#include <bit>
#include <cmath>
#include <limits>

#include "ambr_library/PoolTags.h"
#include "ambr_library/tests/AmbrTestSupport.h"
#include "platform/ntkernel/KernelRegistry.h"
#include "platform/registry/Registry.h"
#include "win/errors.h"

namespace ambr {
namespace {

// The manager receives the open handle, while Store and the injected failures name the key by this
// path, so both must lead to the same key.
constexpr char16_t kKeyPath[] = u"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\ambr4\\Parameters";

// Lays the value out in little-endian order, as a DWORD is stored: 0x100 becomes 0, 1, 0, 0.
std::vector<BYTE> Word(ULONG value) {
  return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
          static_cast<BYTE>(value >> 24)};
}
// Stores the float's bit pattern, not its converted value: 0.125f is 0x3E000000 and becomes 0, 0,
// 0, 0x3E.
std::vector<BYTE> FloatBytes(float value) { return Word(std::bit_cast<ULONG>(value)); }

class SettingsTest : public testing::ManagerTest {
 protected:
  void SetUp() override {
    // The base goes first, because Registry() needs the machine.
    ManagerTest::SetUp();
    ASSERT_EQ(Registry().OpenSystemKey(kKeyPath, true, &key), ERROR_SUCCESS);
  }
  void TearDown() override {
    // The key is closed while the registry still exists, hence before the base is torn down.
    Registry().CloseKey(key);
    ManagerTest::TearDown();
  }
  platform::Registry& Registry() { return machine->Get<platform::Registry>(); }
  // Takes the type and the bytes separately, so a test can store a value whose length or type does
  // not fit its name.
  void Store(const char16_t* name, DWORD type, std::vector<BYTE> bytes) { Registry().SetValueAt(kKeyPath, name, type, bytes); }
  // The values under the key, in the order they were made.
  std::vector<platform::RegistryValue> Stored() {
    std::vector<platform::RegistryValue> values;
    platform::RegistryValue value;
    // Any status other than success ends the list, and push_back copies, so one variable can serve
    // every index.
    for (DWORD i = 0; Registry().EnumValue(key, i, value) == ERROR_SUCCESS; ++i) values.push_back(value);
    return values;
  }

  HKEY key = nullptr;
};

TEST_F(SettingsTest, SavingAFreshManagerWritesTheDefaultsInOrder) {
  ASSERT_EQ(manager->SaveSettings(key), STATUS_SUCCESS);
  // The comparison includes the order of the values. Floats are stored as their four bytes: 0.5 is
  // 0x3F000000, 1.0 is 0x3F800000 and 0.3f is 0x3E99999A, lowest byte first. DownmixGain,
  // SurroundLevel and FilterSet are not saved.
  const std::vector<platform::RegistryValue> expected = {
      {u"Enable", REG_DWORD, {1, 0, 0, 0}},
      {u"VantorEnable", REG_DWORD, {1, 0, 0, 0}},
      {u"LowvaneFrontEnable", REG_DWORD, {1, 0, 0, 0}},
      {u"LowvaneSubEnable", REG_DWORD, {1, 0, 0, 0}},
      {u"CrispelFrontEnable", REG_DWORD, {1, 0, 0, 0}},
      {u"CrispelCenterEnable", REG_DWORD, {1, 0, 0, 0}},
      {u"VantorLevel", REG_BINARY, {0x00, 0x00, 0x00, 0x3F}},
      {u"LowvaneFrontLevel", REG_BINARY, {0x9A, 0x99, 0x99, 0x3E}},
      {u"InputGain", REG_BINARY, {0x00, 0x00, 0x00, 0x3F}},
      {u"OutputGain", REG_BINARY, {0x00, 0x00, 0x80, 0x3F}},
      {u"LowvaneSubLevel", REG_BINARY, {0x9A, 0x99, 0x99, 0x3E}},
      {u"CrispelFrontLevel", REG_BINARY, {0x9A, 0x99, 0x99, 0x3E}},
      {u"CrispelCenterLevel", REG_BINARY, {0x9A, 0x99, 0x99, 0x3E}},
      {u"AMBRMode", REG_DWORD, {6, 0, 0, 0}},
      {u"LowvaneSize", REG_DWORD, {3, 0, 0, 0}},
      {u"LowvaneSubSize", REG_DWORD, {0, 0, 0, 0}},
      {u"OutputMode", REG_DWORD, {0, 0, 0, 0}},
  };
  EXPECT_EQ(Stored(), expected);
}

TEST_F(SettingsTest, SavedSettingsLoadIntoAnotherManager) {
  // The values set here differ from the defaults, so a load that did nothing could not pass.
  ASSERT_EQ(manager->SetEnable(0), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetCrispelCenterEnable(0), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetInputGain(0.25f), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetCrispelFrontLevel(0.9f), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetAMBRMode(9), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetLowvaneSubSize(4), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetOutputMode(7), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetSurroundLevel(0.1f), STATUS_SUCCESS);  // not kept
  ASSERT_EQ(manager->SaveSettings(key), STATUS_SUCCESS);

  AMBRManager* other = CreateAMBRManager();
  // Created before the load, so the processor can only get the mode through the change that the
  // load makes.
  AMBRProcessorBase* processor = other->CreateProcessor();
  EXPECT_EQ(other->LoadSettings(key), STATUS_SUCCESS);
  EXPECT_EQ(other->GetEnable(), 0);
  EXPECT_EQ(other->GetCrispelCenterEnable(), 0);
  EXPECT_EQ(other->GetVantorEnable(), 1);
  EXPECT_EQ(other->GetInputGain(), 0.25f);
  EXPECT_EQ(other->GetCrispelFrontLevel(), 0.9f);
  EXPECT_EQ(other->GetAMBRMode(), 9);
  EXPECT_EQ(other->GetLowvaneSubSize(), 4);
  EXPECT_EQ(other->GetOutputMode(), 7);
  // The saved manager had 0.1, but the level is not stored, so the other manager keeps its
  // default.
  EXPECT_EQ(other->GetSurroundLevel(), 0.6f);
  // Loading goes through the setters, so the processors follow.
  EXPECT_EQ(static_cast<AMBRProcessor*>(processor)->Parameters().AMBRMode.Get(), 9);
  processor->Release();
  other->Release();
  EXPECT_EQ(Pool().LiveCount(kRegistryTag), 0u);
}

TEST_F(SettingsTest, SaveIgnoresWriteErrors) {
  // The single failure hits the first write, that of "Enable". The remaining 16 of the 17 values
  // are still written, so one bad write does not stop the save.
  Registry().FailNextOperations(kKeyPath, 1, ERROR_ACCESS_DENIED);
  EXPECT_EQ(manager->SaveSettings(key), STATUS_SUCCESS);
  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 16u);
  EXPECT_EQ(stored.front().name, u"VantorEnable");
}

TEST_F(SettingsTest, LoadTakesOnlyWholeValuesOfTheRightTypeAndRange) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> bytes;
    std::function<double(AMBRManager&)> get;
    double expected;
  };
  auto inputGain = [](AMBRManager& m) { return static_cast<double>(m.GetInputGain()); };
  auto mode = [](AMBRManager& m) { return static_cast<double>(m.GetAMBRMode()); };
  auto output = [](AMBRManager& m) { return static_cast<double>(m.GetOutputMode()); };
  auto enable = [](AMBRManager& m) { return static_cast<double>(m.GetEnable()); };
  auto subSize = [](AMBRManager& m) { return static_cast<double>(m.GetLowvaneSubSize()); };
  // A value counts only with the right type, exactly four bytes and an accepted range. The refused
  // rows hold data that would show if a check were skipped: the first four bytes of the 8-byte
  // float are 0.125, and the string begins like the integer 2. The expected value is then the
  // default, such as 0.5 for InputGain or 6 for AMBRMode. 0xFFFFFFFF is read as -1 and fails the
  // range.
  const Case cases[] = {
      {"float", u"InputGain", REG_BINARY, FloatBytes(0.125f), inputGain, 0.125},
      {"float as a DWORD", u"InputGain", REG_DWORD, Word(0), inputGain, 0.5},
      {"float out of range", u"InputGain", REG_BINARY, FloatBytes(1.5f), inputGain, 0.5},
      {"float NaN", u"InputGain", REG_BINARY, FloatBytes(kNaN), inputGain, 0.5},
      {"float of 3 bytes", u"InputGain", REG_BINARY, {0, 0, 0x80}, inputGain, 0.5},
      {"float of 8 bytes", u"InputGain", REG_BINARY, {0, 0, 0, 0x3E, 0, 0, 0, 0}, inputGain, 0.5},
      {"integer", u"AMBRMode", REG_DWORD, Word(2), mode, 2},
      {"integer as binary", u"AMBRMode", REG_BINARY, Word(2), mode, 6},
      {"integer as a string", u"AMBRMode", REG_SZ, {u'2', 0, 0, 0}, mode, 6},
      {"integer out of range", u"AMBRMode", REG_DWORD, Word(12), mode, 6},
      {"negative integer", u"AMBRMode", REG_DWORD, Word(0xFFFFFFFF), mode, 6},
      {"integer of 0 bytes", u"AMBRMode", REG_DWORD, {}, mode, 6},
      {"output index 8", u"OutputMode", REG_DWORD, Word(8), output, 8},
      {"output index 9", u"OutputMode", REG_DWORD, Word(9), output, 0},
      {"sub size 5", u"LowvaneSubSize", REG_DWORD, Word(5), subSize, 0},
      {"boolean 0", u"Enable", REG_DWORD, Word(0), enable, 0},
      {"boolean as binary", u"Enable", REG_BINARY, Word(0), enable, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Registry().DeleteValue(key, c.name);
    Store(c.name, c.type, c.bytes);
    // A new manager for each case, so a refused value shows as the default and not as the result
    // of an earlier case.
    AMBRManager* m = CreateAMBRManager();
    EXPECT_EQ(m->LoadSettings(key), STATUS_SUCCESS);
    EXPECT_EQ(c.get(*m), c.expected);
    m->Release();
    // Leaves the key empty for the next case, which may use another name.
    Registry().DeleteValue(key, c.name);
  }
  EXPECT_EQ(Pool().LiveCount(kRegistryTag), 0u);
}

TEST_F(SettingsTest, NonZeroBooleansLoadAsOne) {
  ASSERT_EQ(manager->SetVantorEnable(0), STATUS_SUCCESS);
  // The low byte of 0x100 is zero, so the whole DWORD must be tested: cutting it down to a byte
  // first would give 0.
  Store(u"VantorEnable", REG_DWORD, Word(0x100));
  EXPECT_EQ(manager->LoadSettings(key), STATUS_SUCCESS);
  EXPECT_EQ(manager->GetVantorEnable(), 1);
}

TEST_F(SettingsTest, MissingValuesKeepTheSettings) {
  // 6 is not the default, so the check below tells a kept setting from one that was reset.
  ASSERT_EQ(manager->SetLowvaneSize(6), STATUS_SUCCESS);
  Store(u"AMBRMode", REG_DWORD, Word(4));
  EXPECT_EQ(manager->LoadSettings(key), STATUS_SUCCESS);
  EXPECT_EQ(manager->GetLowvaneSize(), 6);
  EXPECT_EQ(manager->GetAMBRMode(), 4);
}

// The value changes or fails between the size query and the read, as when another writer gets
// in between: the read's own status and length decide.
TEST_F(SettingsTest, LoadChecksTheSecondQuery) {
  struct Case {
    const char* what;
    std::vector<BYTE> before;
    std::function<void()> between;
  };
  // The stored data is zero or empty in every case, so wrongly accepting it would turn Enable off.
  // The expected result is therefore 1.
  const Case cases[] = {
      {"read fails", Word(0), [&] { Registry().FailNextOperations(kKeyPath, 1, ERROR_ACCESS_DENIED); }},
      {"value shrinks", Word(0), [&] { Store(u"Enable", REG_DWORD, {0, 0}); }},
      {"value grows", Word(0), [&] { Store(u"Enable", REG_DWORD, {0, 0, 0, 0, 0, 0}); }},
      // The buffer holds only the header: the four bytes the answer announces are not in it.
      {"value grows from empty", {}, [&] { Store(u"Enable", REG_DWORD, Word(0)); }},
      {"value removed", Word(0), [&] { Registry().DeleteValue(key, u"Enable"); }},
  };
  auto& kernel = machine->Get<platform::KernelRegistry>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store(u"Enable", REG_DWORD, c.before);
    Store(u"AMBRMode", REG_DWORD, Word(3));
    AMBRManager* m = CreateAMBRManager();
    // Query numbers count from zero: the size query of "Enable" gets the current count and its
    // read gets the next number. The hook runs before the query is answered, so the change falls
    // between the two.
    const size_t second = kernel.QueryCount() + 1;  // "Enable" is read first
    kernel.OnQuery([&](size_t call) {
      if (call == second) c.between();
    });
    EXPECT_EQ(m->LoadSettings(key), STATUS_SUCCESS);
    // The hook refers to locals of this pass and must be removed before they go away.
    kernel.OnQuery(nullptr);
    EXPECT_EQ(m->GetEnable(), 1);
    EXPECT_EQ(m->GetAMBRMode(), 3);  // the values after it still load
    m->Release();
  }
  EXPECT_EQ(Pool().LiveCount(kRegistryTag), 0u);
}

TEST_F(SettingsTest, LoadSkipsAValueWhoseSizeQueryOrBufferFails) {
  Store(u"Enable", REG_DWORD, Word(0));
  Store(u"VantorEnable", REG_DWORD, Word(0));
  Store(u"AMBRMode", REG_DWORD, Word(3));
  Registry().FailNextOperations(kKeyPath, 1, ERROR_ACCESS_DENIED);  // the size query of "Enable"
  // "Enable" already fails at its size query and allocates nothing, so the next allocation is the
  // buffer for "VantorEnable".
  Pool().FailAllocation(Pool().AllocationCount());                  // the buffer of "VantorEnable"
  EXPECT_EQ(manager->LoadSettings(key), STATUS_SUCCESS);
  // Both values are stored as 0, so a 1 shows that they were skipped.
  EXPECT_EQ(manager->GetEnable(), 1);
  EXPECT_EQ(manager->GetVantorEnable(), 1);
  EXPECT_EQ(manager->GetAMBRMode(), 3);
}

TEST_F(SettingsTest, ReadBuffersComeFromPagedPoolAndAreFreed) {
  Store(u"AMBRMode", REG_DWORD, Word(3));
  size_t paged = 0;
  machine->Get<platform::KernelRegistry>().OnQuery([&](size_t) {
    // The conditional covers the whole test, so a block counts only if both the tag and the pool
    // match.
    for (const auto& block : Pool().Live()) paged += block.tag == kRegistryTag && block.pool == PagedPool ? 1 : 0;
  });
  EXPECT_EQ(manager->LoadSettings(key), STATUS_SUCCESS);
  machine->Get<platform::KernelRegistry>().OnQuery(nullptr);
  // The hook runs on every query, but a buffer exists only during a read, and the missing values
  // never get that far. The sum is therefore 1.
  EXPECT_EQ(paged, 1u);  // seen during the read of the one stored value
  EXPECT_EQ(Pool().LiveCount(kRegistryTag), 0u);
}

}  // namespace
}  // namespace ambr
