// The loader the hosts share, and the speaker's filter on a machine served by what it loaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ambr_library/AmbrPropertySet.h"
#include "ambr_library/HostedManager.h"
#include "platform/audio/KsAudioFilters.h"
#include "platform/machine/TestMachine.h"
#include "platform/ntkernel/PoolTracker.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/ioctl.h"

namespace ambr {
namespace {

// Checks how a hosted manager comes to life and goes away, counting live pool blocks to see
// whether the library's manager was released. The tests cover loads that fail with an error text,
// a manager given up with Abandon(), and one handed to a speaker driver and then reached through a
// file handle and a property request.
TEST(HostedManager, ALibraryThatCannotServeGivesAClearError) {
  platform::TestMachine machine;
  struct Case {
    std::string path;
    bool failFirstAllocation;
    std::string error;
  };
  const Case cases[] = {
      {"/nonexistent/ambr4_kern.so", false, "cannot load the effect library: "},
      {NOT_AN_EFFECT_PATH, false, NOT_AN_EFFECT_PATH " does not export CreateAMBRManager"},
      {AMBR4_KERN_PATH, true, "the effect library made no manager"},
  };
  auto& pool = machine->Get<platform::PoolTracker>();
  for (const Case& c : cases) {
    // The count so far serves as the index of the next allocation, so the failure hits the first
    // one this load makes.
    if (c.failFirstAllocation) pool.FailAllocation(pool.AllocationCount());
    std::string error;
    EXPECT_EQ(HostedManager::Load(c.path, error), nullptr) << c.path;
    // Only the start is compared: the first expected text ends in a colon, and what follows it may
    // vary.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
  }
  EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(HostedManager, AnAbandonedManagerIsNotReleased) {
  platform::TestMachine machine;
  auto& pool = machine->Get<platform::PoolTracker>();
  // Keeps the library loaded after the hosted manager lets it go, so the test can still release.
  const std::unique_ptr<void, int (*)(void*)> keep(dlopen(AMBR4_KERN_PATH, RTLD_NOW | RTLD_LOCAL), dlclose);
  ASSERT_NE(keep, nullptr);
  std::string error;
  auto hosted = HostedManager::Load(AMBR4_KERN_PATH, error);
  ASSERT_NE(hosted, nullptr) << error;
  const std::size_t live = pool.LiveCount();
  EXPECT_GT(live, 0u);
  // Taken before reset(), because the test still needs the manager after its host has gone.
  AMBRManagerBase& manager = hosted->Manager();
  hosted->Abandon();
  hosted.reset();
  EXPECT_EQ(pool.LiveCount(), live) << "an abandoned manager is not released";
  manager.Release();
  EXPECT_EQ(pool.LiveCount(), 0u);
}

// As a machine is set up for the control program: the speaker's driver loads the effect library.
TEST(HostedManager, ServesTheSpeakerFilterOfTheMachine) {
  platform::TestMachine machine;
  std::string error;
  auto hosted = HostedManager::Load(AMBR4_KERN_PATH, error);
  ASSERT_NE(hosted, nullptr) << error;
  AMBRManagerBase& manager = hosted->Manager();
  // A weak pointer does not keep the host alive, so it can tell at the end whether unplugging the
  // speaker dropped the last owner.
  const std::weak_ptr<HostedManager> watch = hosted;
  auto& filters = machine->Get<platform::KsAudioFilters>();
  // The move hands over the test's only strong reference; a copy kept here would hold the manager
  // alive past UnplugSpeaker().
  filters.PlugSpeaker(std::make_shared<platform::HostAudioDriver>(std::move(hosted)));

  HANDLE filter = CreateFileW(std::u16string(platform::KsAudioFilters::kSpeakerFilterPath).c_str(),
                              GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(filter, INVALID_HANDLE_VALUE);
  auto property = EncodePropertyRequest(AmbrPropertyId::OutputMode, KSPROPERTY_TYPE_SET);
  auto data = EncodePropertyValue(2);
  DWORD returned = 0;
  EXPECT_TRUE(DeviceIoControl(filter, IOCTL_KS_PROPERTY, property.data(), property.size(), data.data(), data.size(),
                              &returned, nullptr));
  EXPECT_EQ(manager.GetOutputMode(), 2);
  EXPECT_TRUE(CloseHandle(filter));
  filters.UnplugSpeaker();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(machine->Get<platform::PoolTracker>().LiveCount(), 0u) << "the manager was released";
}

}  // namespace
}  // namespace ambr
