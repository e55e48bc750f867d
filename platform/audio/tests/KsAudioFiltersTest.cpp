#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "ambr_library/AmbrExports.h"
#include "ambr_library/AmbrPropertySet.h"
#include "platform/audio/KsAudioFilters.h"
#include "platform/audio/KsFilter.h"
#include "platform/files/DeviceNamespace.h"
#include "platform/machine/TestMachine.h"
#include "platform/ntkernel/PoolTracker.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/ioctl.h"

namespace {

using ambr::AmbrPropertyId;
using platform::KsAudioFilters;

class KsAudioFiltersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another area that serves device paths first and knows nothing of audio filters.
    machine->Get<platform::DeviceNamespace>().SetOpener(
        [](std::u16string_view, DWORD, DWORD, DWORD, DWORD& error) -> std::shared_ptr<platform::KernelObject> {
          error = ERROR_FILE_NOT_FOUND;
          return nullptr;
        });
    manager = CreateAMBRManager();
    ASSERT_NE(manager, nullptr);
    driver = filters().PlugSpeaker(manager);
  }
  KsAudioFilters& filters() { return machine->Get<KsAudioFilters>(); }
  HANDLE Open(std::u16string_view path) {
    const std::u16string text(path);
    return CreateFileW(text.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  // One property request: the 24-byte property in, the 4-byte value both ways.
  BOOL Send(HANDLE filter, AmbrPropertyId id, ULONG flags, LONG& value, DWORD& returned) {
    auto property = ambr::EncodePropertyRequest(id, flags);
    auto data = ambr::EncodePropertyValue(value);
    const BOOL ok = DeviceIoControl(filter, IOCTL_KS_PROPERTY, property.data(), property.size(), data.data(), data.size(),
                                    &returned, nullptr);
    value = *ambr::DecodePropertyValue(data.data(), data.size());
    return ok;
  }

  platform::TestMachine machine;
  ambr::AMBRManager* manager = nullptr;
  std::shared_ptr<platform::HostAudioDriver> driver;
};

TEST_F(KsAudioFiltersTest, RequestsOnTheSpeakerFilterReachTheEffect) {
  HANDLE filter = Open(u"\\\\?\\USB#VID_1B5A&PID_0A0F&MI_00#7&2A1F3C5&0&0000#{6994AD04-93EF-11D0-A3CC-00A0C9223196}\\GLOBAL");
  ASSERT_NE(filter, INVALID_HANDLE_VALUE) << "paths name interfaces without regard to case";

  LONG value = 0;
  DWORD returned = 99;
  ASSERT_TRUE(Send(filter, AmbrPropertyId::Enable, KSPROPERTY_TYPE_SET, value, returned));
  EXPECT_EQ(returned, 0u);
  EXPECT_EQ(manager->GetEnable(), 0);
  value = 77;
  ASSERT_TRUE(Send(filter, AmbrPropertyId::LowvaneFrontLevel, KSPROPERTY_TYPE_GET, value, returned));
  EXPECT_EQ(returned, 4u);
  EXPECT_EQ(value, 30);

  const auto requests = driver->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].ioControlCode, IOCTL_KS_PROPERTY);
  const auto setEnable = ambr::EncodePropertyRequest(AmbrPropertyId::Enable, KSPROPERTY_TYPE_SET);
  EXPECT_EQ(requests[0].property, std::vector<BYTE>(setEnable.begin(), setEnable.end()));
  EXPECT_EQ(requests[0].data, (std::vector<BYTE>{0, 0, 0, 0}));
  EXPECT_EQ(requests[1].data, (std::vector<BYTE>{77, 0, 0, 0}));
  EXPECT_TRUE(CloseHandle(filter));
}

TEST_F(KsAudioFiltersTest, FailuresReachTheCallerAsWindowsErrors) {
  HANDLE filter = Open(KsAudioFilters::kSpeakerFilterPath);
  ASSERT_NE(filter, INVALID_HANDLE_VALUE);
  LONG value = 101;
  DWORD returned = 0;
  EXPECT_FALSE(Send(filter, AmbrPropertyId::SurroundLevel, KSPROPERTY_TYPE_SET, value, returned));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "out of range";

  driver->RefuseNext(1, STATUS_NOT_IMPLEMENTED);
  value = 0;
  EXPECT_FALSE(Send(filter, AmbrPropertyId::Enable, KSPROPERTY_TYPE_SET, value, returned));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  EXPECT_EQ(manager->GetEnable(), 1) << "a refused request never reached the effect";

  auto property = ambr::EncodePropertyRequest(AmbrPropertyId::Enable, KSPROPERTY_TYPE_GET);
  EXPECT_FALSE(DeviceIoControl(filter, IOCTL_KS_PROPERTY, property.data(), property.size(), nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  EXPECT_EQ(returned, 4u) << "the size the value needs";
  EXPECT_FALSE(DeviceIoControl(filter, IOCTL_KS_PROPERTY, property.data(), 20, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE) << "a property shorter than 24 bytes";
  EXPECT_FALSE(DeviceIoControl(filter, IOCTL_KS_PROPERTY, nullptr, 24, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(DeviceIoControl(filter, IOCTL_KS_PROPERTY, property.data(), property.size(), nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(DeviceIoControl(event, IOCTL_KS_PROPERTY, property.data(), property.size(), nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  CloseHandle(event);
  EXPECT_TRUE(CloseHandle(filter));
  EXPECT_FALSE(DeviceIoControl(filter, IOCTL_KS_PROPERTY, property.data(), property.size(), nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(KsAudioFiltersTest, AnUnpluggedSpeakerCannotBeOpenedAndItsHandlesGoDead) {
  HANDLE filter = Open(KsAudioFilters::kSpeakerFilterPath);
  ASSERT_NE(filter, INVALID_HANDLE_VALUE);
  filters().UnplugSpeaker();
  LONG value = 0;
  DWORD returned = 0;
  EXPECT_FALSE(Send(filter, AmbrPropertyId::Enable, KSPROPERTY_TYPE_SET, value, returned));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_TRUE(driver->Requests().empty());
  EXPECT_TRUE(CloseHandle(filter));
  EXPECT_EQ(Open(KsAudioFilters::kSpeakerFilterPath), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(KsAudioFiltersTest, RequestsInFlightWhileTheSpeakerGoes) {
  HANDLE filter = Open(KsAudioFilters::kSpeakerFilterPath);
  ASSERT_NE(filter, INVALID_HANDLE_VALUE);
  std::atomic<int> sent{0};
  std::atomic<int> unexpected{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < 2; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        LONG value = (i + t) % 100;
        DWORD returned = 0;
        if (Send(filter, AmbrPropertyId::SurroundLevel, KSPROPERTY_TYPE_SET, value, returned))
          ++sent;
        else if (GetLastError() != ERROR_DEVICE_NOT_CONNECTED)
          ++unexpected;
      }
    });
  }
  while (sent.load() < 50) std::this_thread::yield();
  filters().UnplugSpeaker();
  for (auto& sender : senders) sender.join();
  EXPECT_EQ(unexpected.load(), 0);
  EXPECT_TRUE(CloseHandle(filter));
}

TEST(KsAudioFiltersLibrary, TheSpeakerDriverLoadsTheEffectLibraryAsTheHostDoes) {
  platform::TestMachine machine;
  EXPECT_EQ(platform::HostAudioDriver::Load("/nonexistent/ambr4_kern.so"), nullptr);
  auto& filters = machine->Get<KsAudioFilters>();
  EXPECT_EQ(filters.PlugSpeaker(std::shared_ptr<platform::HostAudioDriver>()), nullptr);
  EXPECT_EQ(CreateFileW(std::u16string(KsAudioFilters::kSpeakerFilterPath).c_str(), GENERIC_READ, 0, nullptr,
                        OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);

  auto driver = filters.PlugSpeaker(platform::HostAudioDriver::Load(AMBR4_KERN_PATH));
  ASSERT_NE(driver, nullptr);
  HANDLE filter = CreateFileW(std::u16string(KsAudioFilters::kSpeakerFilterPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                              0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(filter, INVALID_HANDLE_VALUE);
  auto property = ambr::EncodePropertyRequest(AmbrPropertyId::OutputMode, KSPROPERTY_TYPE_SET);
  auto data = ambr::EncodePropertyValue(2);
  DWORD returned = 0;
  EXPECT_TRUE(DeviceIoControl(filter, IOCTL_KS_PROPERTY, property.data(), property.size(), data.data(), data.size(),
                              &returned, nullptr));
  EXPECT_EQ(driver->Manager()->GetOutputMode(), 2);
  EXPECT_TRUE(CloseHandle(filter));
  filters.UnplugSpeaker();
  EXPECT_EQ(driver->Manager(), nullptr);
  EXPECT_EQ(machine->Get<platform::PoolTracker>().LiveCount(), 0u) << "the manager was released";
}

TEST(DeviceNamespaceOpeners, AnOpenerThatKnowsThePathButRefusesEndsTheSearch) {
  platform::TestMachine machine;
  int asked = 0;
  machine->Get<platform::DeviceNamespace>().AddOpener(
      [](std::u16string_view, DWORD, DWORD, DWORD, DWORD& error) -> std::shared_ptr<platform::KernelObject> {
        error = ERROR_ACCESS_DENIED;
        return nullptr;
      });
  machine->Get<platform::DeviceNamespace>().AddOpener(
      [&asked](std::u16string_view, DWORD, DWORD, DWORD, DWORD&) -> std::shared_ptr<platform::KernelObject> {
        ++asked;
        return nullptr;
      });
  EXPECT_EQ(CreateFileW(u"\\\\?\\usb#x", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(asked, 0);
}

}  // namespace
