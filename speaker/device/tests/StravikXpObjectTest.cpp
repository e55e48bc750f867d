/*
 * Drives StravikXpObject on an emulated XP machine and checks both ends of the path: the property
 * requests that reach the speaker's driver, and the state in which they leave the effect manager
 * behind it. The object looks for the speaker filter when it is made or reopened, probes it, and
 * then turns its calls into requests on that filter. The fixture plugs a speaker before the test
 * body runs, so a test that needs another device changes it before making its object. The object
 * writes to the settings it is given, and the tests read them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ambr_library/AmbrExports.h"
#include "ambr_library/AmbrPropertySet.h"
#include "ambr_library/HostedManager.h"
#include "platform/audio/KsAudioFilters.h"
#include "platform/devices/DeviceTree.h"
#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "speaker/device/StravikXpObject.h"

namespace {

using ambr::AmbrPropertyId;
using Id = AmbrPropertyId;
using platform::HostAudioDriver;
using platform::KsAudioFilters;

// A request as the effect received it, decoded from its bytes.
struct Sent {
  ULONG id;
  ULONG flags;
  LONG value;
  bool operator==(const Sent&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Sent& s) {
  return out << "{id " << s.id << ", flags " << s.flags << ", value " << s.value << "}";
}
Sent Set(Id id, LONG value) { return {static_cast<ULONG>(id), KSPROPERTY_TYPE_SET, value}; }

// The set's bytes as the property-set tests fix them.
// A speaker driver that hands its requests to `manager`.
std::shared_ptr<HostAudioDriver> DriverFor(ambr::AMBRManagerBase* manager) {
  return std::make_shared<HostAudioDriver>(std::make_shared<ambr::HostedManager>(*manager));
}

// Written out as literals and not taken from the encoder, so a change to the encoder's set shows
// up as a mismatch in TakeRequests.
const std::vector<BYTE> kGoldenSetBytes = {0xAB, 0x6E, 0x1D, 0x26, 0x01, 0x5E, 0x8D, 0x43,
                                           0xB9, 0xED, 0x5B, 0x16, 0xFC, 0x70, 0xD7, 0x6B};

class StravikXpObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine->SetVersion(platform::WindowsVersion::XP);
    manager = CreateAMBRManager();
    ASSERT_NE(manager, nullptr);
    driver = filters().PlugSpeaker(DriverFor(manager));
    // Neither 0 nor 1, the two values the tests expect the object to write, so a later 0 or 1
    // proves that it did write.
    settings.surroundOn = 7;
    settings.headPhoneOn = 7;
  }
  KsAudioFilters& filters() { return machine->Get<KsAudioFilters>(); }

  // Every request since the last call: each property is the shared encoding of the set, id and
  // flags, and each value is 4 bytes.
  std::vector<Sent> TakeRequests(HostAudioDriver& from) {
    // A request of the wrong size is reported and left out, because the byte reads below would run
    // past its end.
    std::vector<Sent> sent;
    for (const auto& request : from.Requests()) {
      EXPECT_EQ(request.ioControlCode, IOCTL_KS_PROPERTY);
      // 16 bytes of set, then 4 of id at offset 16 and 4 of flags at offset 20.
      EXPECT_EQ(request.property.size(), 24u);
      if (request.property.size() != 24u) continue;
      const std::vector<BYTE> set(request.property.begin(), request.property.begin() + 16);
      EXPECT_EQ(set, kGoldenSetBytes);
      const auto le32 = [](const std::vector<BYTE>& b, std::size_t at) {
        // Little-endian: FA FF FF FF gives 0xFFFFFFFA, which the cast to LONG below turns into -6.
        // The top byte is widened to ULONG before the shift because a BYTE promotes to int, where
        // 0x80 or more shifted by 24 does not fit.
        return static_cast<ULONG>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<ULONG>(b[at + 3]) << 24));
      };
      const ULONG id = le32(request.property, 16);
      const ULONG flags = le32(request.property, 20);
      const auto encoded = ambr::EncodePropertyRequest(static_cast<Id>(id), flags);
      EXPECT_EQ(request.property, std::vector<BYTE>(encoded.begin(), encoded.end()));
      EXPECT_EQ(request.data.size(), 4u);
      if (request.data.size() != 4u) continue;
      sent.push_back({id, flags, static_cast<LONG>(le32(request.data, 0))});
    }
    from.ClearRequests();
    return sent;
  }
  std::vector<Sent> TakeRequests() { return TakeRequests(*driver); }

  platform::TestMachine machine;
  ambr::AMBRManager* manager = nullptr;
  // The fixture's own share keeps the recorded requests readable after the speaker is unplugged.
  std::shared_ptr<HostAudioDriver> driver;
  QuenbyRegManager settings;
};

TEST_F(StravikXpObjectTest, FindsTheSpeakerFilterWithTheGoldenProbe) {
  StravikXpObject effect(settings);
  EXPECT_TRUE(effect.IsAvailable());
  const auto requests = driver->Requests();
  ASSERT_EQ(requests.size(), 1u);
  // After the 16 set bytes come id 0 and flags 1, which is KSPROPERTY_TYPE_GET, both
  // little-endian.
  const std::vector<BYTE> getEnable = {0xAB, 0x6E, 0x1D, 0x26, 0x01, 0x5E, 0x8D, 0x43, 0xB9, 0xED, 0x5B, 0x16,
                                       0xFC, 0x70, 0xD7, 0x6B, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
  EXPECT_EQ(requests[0].property, getEnable);
  EXPECT_EQ(requests[0].data.size(), 72u);
}

TEST_F(StravikXpObjectTest, EachOperationSetsTheEffectAsThePropertySetDefines) {
  StravikXpObject effect(settings);
  // Drops the constructor's probe. Its data is 72 bytes long, so TakeRequests would report it as
  // malformed in the first case.
  driver->ClearRequests();
  using M = ambr::AMBRManager;
  // One call with the requests it must send, in order, and a check on the manager afterwards. The
  // cases share one object and one manager, so state carries over: the effect starts enabled,
  // which makes the first disable a visible change, and the last case relies on the centre stage
  // that the enable case turned on.
  struct Case {
    const char* what;
    std::function<bool()> operation;
    std::vector<Sent> sent;
    std::function<bool(M&)> effectIsSo;
  };
  const auto near = [](float a, double b) { return std::fabs(a - b) < 1e-5; };
  const Case cases[] = {
      {"disable", [&] { return effect.DisableEffect(); }, {Set(Id::Enable, 0)}, [](M& m) { return m.GetEnable() == 0; }},
      {"enable", [&] { return effect.EnableEffect(); }, {Set(Id::Enable, 1), Set(Id::CrispelCenterEnable, 1)},
       [](M& m) { return m.GetEnable() == 1 && m.GetCrispelCenterEnable() == 1; }},
      {"headphones on", [&] { return effect.SetHeadphoneOn(); },
       {Set(Id::OutputMode, 1), Set(Id::LowvaneFrontEnable, 1), Set(Id::LowvaneFrontLevel, 35), Set(Id::LowvaneSize, 0),
        Set(Id::InputGain, -6)},
       [&](M& m) {
         // Percent becomes a share, 35 to 0.35, and decibels become a factor: -6 is 10^(-6/20),
         // about 0.501.
         return m.GetOutputMode() == 1 && m.GetLowvaneFrontEnable() == 1 && near(m.GetLowvaneFrontLevel(), 0.35) &&
                m.GetLowvaneSize() == 0 && near(m.GetInputGain(), std::pow(10.0, -6.0 / 20));
       }},
      {"headphones off", [&] { return effect.SetHeadphoneOff(); },
       {Set(Id::OutputMode, 0), Set(Id::LowvaneFrontEnable, 0), Set(Id::InputGain, -3)},
       [&](M& m) {
         // Switching off sends no Lowvane level or size, so those keep what the headphones-on case
         // left.
         return m.GetOutputMode() == 0 && m.GetLowvaneFrontEnable() == 0 && near(m.GetInputGain(), std::pow(10.0, -3.0 / 20));
       }},
      {"centre level", [&] { return effect.SetCenterLevel(53); }, {Set(Id::CrispelCenterLevel, 53)},
       [&](M& m) { return near(m.GetCrispelCenterLevel(), 0.53); }},
      {"surround level", [&] { return effect.SetSurroundLevel(40); }, {Set(Id::SurroundLevel, 40)},
       [&](M& m) { return near(m.GetSurroundLevel(), 0.4); }},
      {"Lowvane on", [&] { return effect.LowvaneFrontOn(); }, {Set(Id::LowvaneFrontEnable, 1)},
       [](M& m) { return m.GetLowvaneFrontEnable() == 1; }},
      {"Lowvane size", [&] { return effect.SetLowvaneSize(7); }, {Set(Id::LowvaneSize, 7)},
       [](M& m) { return m.GetLowvaneSize() == 7; }},
      {"Lowvane level", [&] { return effect.SetLowvaneFrontLevel(53); }, {Set(Id::LowvaneFrontLevel, 53)},
       [&](M& m) { return near(m.GetLowvaneFrontLevel(), 0.53); }},
      {"input gain", [&] { return effect.SetInputGain(-20); }, {Set(Id::InputGain, -20)},
       [&](M& m) { return near(m.GetInputGain(), 0.1); }},
      {"disable keeps the centre stage", [&] { return effect.DisableEffect(); }, {Set(Id::Enable, 0)},
       [](M& m) { return m.GetEnable() == 0 && m.GetCrispelCenterEnable() == 1; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The call has to come first: TakeRequests empties the record, and the manager check reads the
    // state those requests left.
    EXPECT_TRUE(c.operation());
    EXPECT_EQ(TakeRequests(), c.sent);
    EXPECT_TRUE(c.effectIsSo(*manager));
  }
}

TEST_F(StravikXpObjectTest, ReadsAskTheEffect) {
  StravikXpObject effect(settings);
  EXPECT_TRUE(effect.IsEffectEnabled());
  EXPECT_FALSE(effect.IsHeadphoneMode());
  EXPECT_EQ(effect.GetInputMode(), 6);
  EXPECT_TRUE(effect.IsLowvaneFrontEnable());
  // Changed on the manager and not through the object, so an answer remembered from the first
  // reads would fail below.
  manager->SetEnable(0);
  manager->SetOutputMode(1);
  manager->SetAMBRMode(2);
  manager->SetLowvaneFrontEnable(0);
  EXPECT_FALSE(effect.IsEffectEnabled());
  EXPECT_TRUE(effect.IsHeadphoneMode());
  EXPECT_EQ(effect.GetInputMode(), 2);
  EXPECT_FALSE(effect.IsLowvaneFrontEnable());
  manager->SetOutputMode(2);
  EXPECT_FALSE(effect.IsHeadphoneMode()) << "only the headphone layout counts";
}

TEST_F(StravikXpObjectTest, TheSettingsFollowWhatTheEffectTook) {
  StravikXpObject effect(settings);
  EXPECT_TRUE(effect.EnableEffect());
  EXPECT_EQ(settings.surroundOn, 1u);
  EXPECT_TRUE(effect.SetHeadphoneOn());
  EXPECT_EQ(settings.headPhoneOn, 1u);
  EXPECT_TRUE(effect.SetHeadphoneOff());
  EXPECT_EQ(settings.headPhoneOn, 0u);
  EXPECT_TRUE(effect.DisableEffect());
  EXPECT_EQ(settings.surroundOn, 0u);
}

TEST_F(StravikXpObjectTest, TheProcessSettingsAreTheDefault) {
  // These settings belong to the whole process, so the old values are put back at the end. The
  // checks in between are EXPECT because a failing ASSERT would leave the function before the
  // restore.
  const DWORD surroundBefore = g_RegManager.surroundOn;
  const DWORD headphoneBefore = g_RegManager.headPhoneOn;
  StravikXpObject effect;
  EXPECT_TRUE(effect.DisableEffect());
  EXPECT_EQ(g_RegManager.surroundOn, 0u);
  EXPECT_TRUE(effect.SetHeadphoneOn());
  EXPECT_EQ(g_RegManager.headPhoneOn, 1u);
  g_RegManager.surroundOn = surroundBefore;
  g_RegManager.headPhoneOn = headphoneBefore;
}

TEST_F(StravikXpObjectTest, ARefusedRequestLeavesTheEffectAndSaysSo) {
  StravikXpObject effect(settings);
  ASSERT_TRUE(effect.DisableEffect());
  driver->RefuseNext(1, STATUS_UNSUCCESSFUL);
  EXPECT_FALSE(effect.EnableEffect());
  EXPECT_EQ(manager->GetEnable(), 0);
  EXPECT_EQ(settings.surroundOn, 0u);

  // Refuses only the first request of the headphone sequence, the output mode. The later ones get
  // through, as the Lowvane size shows by going from its start value 3 to 0, yet the result is
  // false and the setting goes from 7 to 0.
  driver->RefuseNext(1, STATUS_UNSUCCESSFUL);
  EXPECT_FALSE(effect.SetHeadphoneOn()) << "the output switch was refused";
  EXPECT_EQ(manager->GetOutputMode(), 0);
  EXPECT_EQ(settings.headPhoneOn, 0u);
  EXPECT_EQ(manager->GetLowvaneSize(), 0) << "the chain still ran";

  driver->ClearRequests();
  // This refusal comes from the effect itself, since the driver's single refusal was used up by
  // the headphone call.
  EXPECT_FALSE(effect.SetSurroundLevel(-1)) << "sign-extended, out of range";
  ASSERT_EQ(driver->Requests().size(), 1u);
  EXPECT_EQ(driver->Requests()[0].data, (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_NEAR(manager->GetSurroundLevel(), 0.6, 1e-6);

  // Failed reads give the start values.
  manager->SetOutputMode(1);
  manager->SetAMBRMode(2);
  // One refusal for each of the four reads. The manager holds other values at this point, with
  // enable 0, output mode 1 and mode 2, so the answers below cannot have come from it.
  driver->RefuseNext(4, STATUS_UNSUCCESSFUL);
  EXPECT_TRUE(effect.IsEffectEnabled());
  EXPECT_FALSE(effect.IsHeadphoneMode());
  EXPECT_EQ(effect.GetInputMode(), 12);
  EXPECT_FALSE(effect.IsLowvaneFrontEnable());
}

TEST_F(StravikXpObjectTest, WithoutTheFilterNothingIsSentAndEveryResultSaysSo) {
  filters().UnplugSpeaker();
  StravikXpObject effect(settings);
  EXPECT_FALSE(effect.IsAvailable());
  // False without a filter, whereas a failed read on an open filter gives true.
  EXPECT_FALSE(effect.IsEffectEnabled());
  EXPECT_FALSE(effect.IsHeadphoneMode());
  EXPECT_EQ(effect.GetInputMode(), 12);
  EXPECT_FALSE(effect.IsLowvaneFrontEnable());
  EXPECT_FALSE(effect.EnableEffect());
  EXPECT_EQ(settings.surroundOn, 0u);
  EXPECT_FALSE(effect.SetHeadphoneOn());
  EXPECT_EQ(settings.headPhoneOn, 0u);
  EXPECT_FALSE(effect.SetCenterLevel(10));
  EXPECT_FALSE(effect.Close());
  EXPECT_FALSE(effect.Open());
  EXPECT_TRUE(driver->Requests().empty());
}

TEST_F(StravikXpObjectTest, ASpeakerFilterThatRefusesTheProbeIsMissingAndTheEffectStays) {
  // The single refusal is spent on the constructor's probe. The driver would take requests again
  // after it, so the unchanged count below shows that the object sends nothing once its probe has
  // failed.
  driver->RefuseNext(1, STATUS_NOT_IMPLEMENTED);
  StravikXpObject effect(settings);
  EXPECT_FALSE(effect.IsAvailable());
  EXPECT_FALSE(effect.DisableEffect());
  EXPECT_FALSE(effect.SetHeadphoneOn());
  EXPECT_FALSE(effect.SetSurroundLevel(10));
  EXPECT_EQ(driver->Requests().size(), 1u) << "the probe only";
  EXPECT_EQ(manager->GetEnable(), 1);
  EXPECT_EQ(manager->GetOutputMode(), 0);
  EXPECT_EQ(manager->GetLowvaneSize(), 3);
  EXPECT_NEAR(manager->GetSurroundLevel(), 0.6, 1e-6);
}

TEST_F(StravikXpObjectTest, AReplugNeedsANewObject) {
  StravikXpObject before(settings);
  filters().UnplugSpeaker();
  EXPECT_TRUE(before.IsAvailable()) << "answers for the object as made";
  // The old filter is gone and the object does not search again by itself, so the call fails until
  // Open finds the new one.
  EXPECT_FALSE(before.DisableEffect());

  ambr::AMBRManager* again = CreateAMBRManager();
  auto replugged = filters().PlugSpeaker(DriverFor(again));
  StravikXpObject after(settings);
  EXPECT_TRUE(after.DisableEffect());
  EXPECT_EQ(again->GetEnable(), 0);
  EXPECT_TRUE(before.Open()) << "reopening finds it too";
  EXPECT_TRUE(before.EnableEffect());
  EXPECT_EQ(again->GetEnable(), 1);
}

TEST_F(StravikXpObjectTest, TheLoadedEffectLibraryTakesTheRequests) {
  std::string error;
  auto loaded = ambr::HostedManager::Load(AMBR4_KERN_PATH, error);
  ASSERT_NE(loaded, nullptr) << error;
  // Taken before the move below, which hands the loaded manager to the driver. The plugged driver
  // then keeps what the reference points to alive.
  ambr::AMBRManagerBase& effectManager = loaded->Manager();
  filters().PlugSpeaker(std::make_shared<HostAudioDriver>(std::move(loaded)));
  StravikXpObject effect(settings);
  ASSERT_TRUE(effect.DisableEffect());
  EXPECT_EQ(effectManager.GetEnable(), 0);
  EXPECT_TRUE(effect.EnableEffect());
  EXPECT_EQ(effectManager.GetEnable(), 1);
  EXPECT_EQ(effectManager.GetCrispelCenterEnable(), 1);
  EXPECT_TRUE(effect.SetHeadphoneOn());
  EXPECT_EQ(effectManager.GetOutputMode(), 1);
  EXPECT_EQ(effectManager.GetLowvaneFrontEnable(), 1);
  EXPECT_NEAR(effectManager.GetLowvaneFrontLevel(), 0.35, 1e-6);
  EXPECT_EQ(effectManager.GetLowvaneSize(), 0);
  EXPECT_NEAR(effectManager.GetInputGain(), std::pow(10.0, -6.0 / 20), 1e-6);
  EXPECT_TRUE(effect.IsHeadphoneMode());
}

// Sets up two filters that must be passed over. The onboard one has a manager behind it and could
// answer, so its device path has to rule it out. The silent one passes the path check but has no
// manager, so the probe has to rule it out.
TEST_F(StravikXpObjectTest, OnlyASpeakerFilterThatAnswersIsTaken) {
  filters().UnplugSpeaker();
  auto& tree = machine->Get<platform::DeviceTree>();
  const DEVINST onboard = tree.AddNode(u"PCI\\VEN_8086&DEV_293E\\3&11583659&0&D8");
  auto onboardDriver = DriverFor(CreateAMBRManager());
  filters().Add(onboard, u"\\\\?\\pci#ven_8086&dev_293e#3&11583659&0&d8#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\wave",
                onboardDriver);
  const DEVINST silent = tree.AddNode(u"USB\\VID_1B5A&PID_0A0F&MI_00\\7&1&0&0000");
  auto silentDriver = std::make_shared<HostAudioDriver>();
  filters().Add(silent, u"\\\\?\\usb#VID_1B5A&PID_0A0F&mi_00#7&1&0&0000#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global",
                silentDriver);
  EXPECT_EQ(FindKsFilter(), nullptr);

  manager = CreateAMBRManager();
  driver = filters().PlugSpeaker(DriverFor(manager));
  // Counted after the first search and before the object is made, so the one extra handle below is
  // the filter the object keeps open.
  const std::size_t handles = platform::Kernel::Current().Handles().Count();
  StravikXpObject effect(settings);
  EXPECT_TRUE(effect.IsAvailable());
  EXPECT_EQ(platform::Kernel::Current().Handles().Count(), handles + 1) << "the refusing filter was closed";
  EXPECT_TRUE(onboardDriver->Requests().empty()) << "not the speaker's";
  // One probe came from FindKsFilter above and one from the object's constructor.
  EXPECT_EQ(silentDriver->Requests().size(), 2u) << "probed once per search";
  EXPECT_TRUE(effect.DisableEffect());
  EXPECT_EQ(manager->GetEnable(), 0);
}

}  // namespace
