// The library as the host loads it: by path, through its three exports and the interfaces.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "ambr_library/AmbrInterfaces.h"
#include "platform/machine/TestMachine.h"
#include "platform/ntkernel/PoolTracker.h"

namespace ambr {
namespace {

// Opens the built library by path before each test, closes it afterwards, and reaches its code
// through dlsym as a host would. One test checks which names can be found; the other takes a
// stream down the whole chain of manager, processor, format, PCM buffer and release. The pool
// counts read along the way come from the test's own machine, so they show what the library
// allocated there and that both releases gave it back.
class SharedLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library = dlopen(AMBR4_KERN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
  }
  void TearDown() override {
    if (library != nullptr) dlclose(library);
  }

  platform::TestMachine machine;
  void* library = nullptr;
};

TEST_F(SharedLibraryTest, ExportsTheThreeEntryPointsAndNothingElse) {
  for (const char* name : {"CreateAMBRManager", "DllInitialize", "DllUnload"}) {
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  }
  // The manager's code, its table of operations and the filter tables stay inside.
  for (const char* name : {"_ZN4ambr11AMBRManager6CreateEv", "_ZTVN4ambr11AMBRManagerE", "_ZN4ambr3dsp8kFamilyBE"}) {
    // dlsym searches the dynamic symbol table, so a mangled name found here has become part of the
    // library's visible surface.
    EXPECT_EQ(dlsym(library, name), nullptr) << name;
  }
  using Status = NTSTATUS (*)(void*);
  EXPECT_EQ(reinterpret_cast<Status>(dlsym(library, "DllInitialize"))(nullptr), STATUS_SUCCESS);
  EXPECT_EQ(reinterpret_cast<NTSTATUS (*)()>(dlsym(library, "DllUnload"))(), STATUS_SUCCESS);
}

// The library's pool is the test's machine's: one machine for the host and the library.
TEST_F(SharedLibraryTest, AStreamRunsThroughTheInterfacesOnTheHostsMachine) {
  auto create = reinterpret_cast<CreateAMBRManagerFunction>(dlsym(library, "CreateAMBRManager"));
  ASSERT_NE(create, nullptr);
  auto& pool = machine->Get<platform::PoolTracker>();
  AMBRManagerBase* manager = create();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(pool.LiveCount(), 2u);
  AMBRProcessorBase* processor = manager->CreateProcessor();
  ASSERT_NE(processor, nullptr);
  // The manager accounts for two live blocks and the processor adds three.
  EXPECT_EQ(pool.LiveCount(), 5u);
  EXPECT_EQ(manager->SetOutputMode(2), STATUS_SUCCESS);
  EXPECT_EQ(manager->GetOutputMode(), 2);
  ASSERT_EQ(processor->SetFormat(44100, 16, 2, 0x3), STATUS_SUCCESS);

  // A tenth of a second: 4410 frames of 4 bytes, holding 22 full periods of the sine.
  std::vector<BYTE> pcm(4 * 4410);
  for (std::size_t f = 0; f < pcm.size() / 4; ++f) {
    const auto v = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * 220.0 * f / 44100.0));
    for (std::size_t c = 0; c < 2; ++c) {
      pcm[4 * f + 2 * c] = static_cast<BYTE>(v);
      pcm[4 * f + 2 * c + 1] = static_cast<BYTE>(v >> 8);
    }
  }
  const std::vector<BYTE> before = pcm;
  processor->ProcessPcm(pcm.data(), static_cast<ULONG>(pcm.size()));
  EXPECT_NE(pcm, before);
  int peak = 0;
  for (std::size_t i = 0; i < pcm.size(); i += 2) {
    // The low byte comes first and the cast brings the sign back: bytes FF FF give 65535, then -1.
    peak = std::max(peak, std::abs(static_cast<std::int16_t>(pcm[i] | pcm[i + 1] << 8)));
  }
  EXPECT_GT(peak, 1000);
  EXPECT_LT(peak, 32767);

  processor->Release();
  manager->Release();
  EXPECT_EQ(pool.LiveCount(), 0u);
}

}  // namespace
}  // namespace ambr
