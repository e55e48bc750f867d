/*
 * Runs the DirectSound entry points against a machine with two devices and compares what a caller
 * sees with what DirectSoundDevices holds. Enumeration reports through the Collect callback into a
 * Seen; speaker settings go through a created object and are read back from the device list after
 * the object is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/DirectSoundDevices.h"
#include "platform/machine/TestMachine.h"

namespace {

using platform::DirectSoundDevices;
using platform::TestMachine;

constexpr GUID kFirst{0x11111111, 0x1111, 0x1111, {1, 1, 1, 1, 1, 1, 1, 1}};
constexpr GUID kSecond{0x22222222, 0x2222, 0x2222, {2, 2, 2, 2, 2, 2, 2, 2}};

struct Seen {
  std::vector<std::u16string> descriptions;
  std::vector<bool> hadGuid;
  size_t stopAfter = 100;
};

// Called once for each device, and a FALSE return ends the enumeration. The size is tested after
// the push, so stopAfter = 2 gives TRUE for the first device and FALSE for the second.
BOOL Collect(LPGUID guid, LPCWSTR description, LPCWSTR, LPVOID context) {
  auto* seen = static_cast<Seen*>(context);
  seen->descriptions.emplace_back(description);
  seen->hadGuid.push_back(guid != nullptr);
  return seen->descriptions.size() < seen->stopAfter ? TRUE : FALSE;
}

class DirectSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devices().AddDevice(kFirst, u"Onboard Audio");
    devices().AddDevice(kSecond, u"USB Speakers");
  }
  DirectSoundDevices& devices() { return machine_->Get<DirectSoundDevices>(); }
  TestMachine machine_;
};

TEST_F(DirectSoundTest, EnumeratesPrimaryFirstThenDevicesUntilStopped) {
  Seen all;
  ASSERT_EQ(DirectSoundEnumerateW(Collect, &all), DS_OK);
  EXPECT_EQ(all.descriptions, (std::vector<std::u16string>{u"Primary Sound Driver", u"Onboard Audio", u"USB Speakers"}));
  EXPECT_EQ(all.hadGuid, (std::vector<bool>{false, true, true}));

  Seen firstTwo;
  firstTwo.stopAfter = 2;
  ASSERT_EQ(DirectSoundEnumerateW(Collect, &firstTwo), DS_OK);
  EXPECT_EQ(firstTwo.descriptions.size(), 2u);

  devices().FailNextEnumerate(DSERR_GENERIC);
  Seen none;
  EXPECT_EQ(DirectSoundEnumerateW(Collect, &none), DSERR_GENERIC);
  EXPECT_TRUE(none.descriptions.empty());
}

TEST_F(DirectSoundTest, SpeakerConfigIsKeptPerDevice) {
  LPDIRECTSOUND ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(&kSecond, &ds, nullptr), DS_OK);
  EXPECT_EQ(ds->SetSpeakerConfig(DSSPEAKER_5POINT1), DS_OK);
  // 0 is refused without disturbing the 5.1 setting made just before.
  EXPECT_EQ(ds->SetSpeakerConfig(0), DSERR_INVALIDPARAM);
  DWORD config = 0;
  EXPECT_EQ(ds->GetSpeakerConfig(&config), DS_OK);
  EXPECT_EQ(config, DSSPEAKER_5POINT1);
  EXPECT_EQ(ds->Release(), 0u);
  EXPECT_EQ(devices().ObjectsAlive(), 0);
  // The setting stays with the device and outlasts the released object; the first device, never
  // configured here, still reports stereo.
  EXPECT_EQ(*devices().SpeakerConfig(kSecond), DSSPEAKER_5POINT1);
  EXPECT_EQ(*devices().SpeakerConfig(kFirst), DSSPEAKER_STEREO);
}

TEST_F(DirectSoundTest, CreateFailures) {
  // A non-null start value shows that the failed call itself clears the pointer.
  LPDIRECTSOUND ds = reinterpret_cast<LPDIRECTSOUND>(0x1);
  constexpr GUID unknown{0x33333333, 0, 0, {0}};
  EXPECT_EQ(DirectSoundCreate(&unknown, &ds, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(ds, nullptr);
  EXPECT_EQ(DirectSoundCreate(nullptr, &ds, reinterpret_cast<LPUNKNOWN>(0x1)), DSERR_NOAGGREGATION);
  devices().FailNextCreate(E_OUTOFMEMORY);
  EXPECT_EQ(DirectSoundCreate(&kFirst, &ds, nullptr), E_OUTOFMEMORY);
  // None of the three failed calls counted as a created object.
  EXPECT_EQ(devices().ObjectsCreated(), 0);
  // A null GUID opens the primary device, the first one.
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  ds->SetSpeakerConfig(DSSPEAKER_QUAD);
  ds->Release();
  EXPECT_EQ(*devices().SpeakerConfig(kFirst), DSSPEAKER_QUAD);
}

}  // namespace
