/*
 * Drives the speaker's render endpoint through the Core Audio COM interfaces and checks the
 * answers against the platform classes behind it. The fixture plugs a speaker into a test machine,
 * and its helpers go from the device enumerator to the endpoint, across its connector to the
 * device side, and on from part to part. The COM objects and the SpeakerAudio accessors work on
 * the same controls, so a value set on one side is read back on the other. Teardown counts the
 * live COM objects, so a test has to release what it took.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioEndpoints.h"
#include "platform/audio/SpeakerAudio.h"
#include "platform/com/ComObjects.h"
#include "platform/machine/TestMachine.h"
#include "win/devicetopology.h"
#include "win/endpointvolume.h"
#include "win/mmdeviceapi.h"

namespace {

using platform::AudioControl;
using platform::AudioEndpoints;
using platform::SpeakerAudio;

// Passes the address of a typed interface pointer as the void** that CoCreateInstance, Activate
// and QueryInterface take; T is deduced from the argument.
template <class T>
void** Out(T** pointer) {
  return reinterpret_cast<void**>(pointer);
}

class CoreAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The version is set before COM is used, since the enumerator's class is registered on Vista
    // but not on XP.
    m->SetVersion(platform::WindowsVersion::Vista);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    speaker().Plug();
  }
  void TearDown() override {
    // The count has to be 0 before CoUninitialize runs, so a reference a test forgot to release
    // fails that test here.
    EXPECT_EQ(m->Get<platform::ComObjects>().Live(), 0);
    CoUninitialize();
  }
  SpeakerAudio& speaker() { return m->Get<SpeakerAudio>(); }
  AudioEndpoints& endpoints() { return m->Get<AudioEndpoints>(); }

  // The friendly names of the render endpoints in the state mask.
  std::vector<std::u16string> Names(DWORD mask) {
    std::vector<std::u16string> names;
    IMMDeviceEnumerator* enumerator = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator, Out(&enumerator)),
              S_OK);
    IMMDeviceCollection* collection = nullptr;
    EXPECT_EQ(enumerator->EnumAudioEndpoints(eRender, mask, &collection), S_OK);
    UINT count = 0;
    collection->GetCount(&count);
    for (UINT i = 0; i < count; ++i) {
      IMMDevice* device = nullptr;
      IPropertyStore* store = nullptr;
      PROPVARIANT name;
      EXPECT_EQ(collection->Item(i, &device), S_OK);
      EXPECT_EQ(device->OpenPropertyStore(STGM_READ, &store), S_OK);
      EXPECT_EQ(store->GetValue(PKEY_Device_FriendlyName, &name), S_OK);
      // The string belongs to the PROPVARIANT, so it is copied before PropVariantClear frees it.
      names.emplace_back(name.pwszVal);
      PropVariantClear(&name);
      store->Release();
      device->Release();
    }
    collection->Release();
    enumerator->Release();
    return names;
  }
  // The speaker endpoint's device connector, as an IPart.
  IPart* SpeakerPart(IAudioEndpointVolume** volume = nullptr) {
    // Goes from the enumerator to active render endpoint 0, its topology, the endpoint's own
    // connector, and then the connector joined to it on the device. Item 0 is the speaker because
    // SetUp plugs it before a test adds other endpoints. The caller releases the returned part,
    // and also *volume when it asks for one.
    IMMDeviceEnumerator* enumerator = nullptr;
    IMMDeviceCollection* collection = nullptr;
    IMMDevice* device = nullptr;
    IDeviceTopology* topology = nullptr;
    IConnector* endpointSide = nullptr;
    IConnector* deviceSide = nullptr;
    IPart* part = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator, Out(&enumerator)),
              S_OK);
    EXPECT_EQ(enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, &collection), S_OK);
    EXPECT_EQ(collection->Item(0, &device), S_OK);
    if (volume != nullptr) {
      EXPECT_EQ(device->Activate(IID_IAudioEndpointVolume, CLSCTX_INPROC_SERVER, nullptr, Out(volume)), S_OK);
    }
    EXPECT_EQ(device->Activate(IID_IDeviceTopology, CLSCTX_ALL, nullptr, Out(&topology)), S_OK);
    EXPECT_EQ(topology->GetConnector(0, &endpointSide), S_OK);
    EXPECT_EQ(endpointSide->GetConnectedTo(&deviceSide), S_OK);
    EXPECT_EQ(deviceSide->QueryInterface(IID_IPart, Out(&part)), S_OK);
    for (IUnknown* taken : std::vector<IUnknown*>{deviceSide, endpointSide, topology, device, collection, enumerator})
      taken->Release();
    return part;
  }
  // The single part feeding `part`, or null (its EnumPartsIncoming result in `result`).
  static IPart* Incoming(IPart* part, HRESULT& result) {
    // After a failure there is no list to read, so the function leaves early and `result` tells
    // the caller why the chain ended. A returned part carries a reference the caller releases.
    IPartsList* list = nullptr;
    result = part->EnumPartsIncoming(&list);
    if (FAILED(result)) return nullptr;
    IPart* next = nullptr;
    UINT count = 0;
    EXPECT_EQ(list->GetCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(list->GetPart(0, &next), S_OK);
    IPart* beyond = nullptr;
    EXPECT_EQ(list->GetPart(1, &beyond), E_INVALIDARG);
    list->Release();
    return next;
  }
  static std::u16string Name(IPart* part) {
    LPWSTR name = nullptr;
    EXPECT_EQ(part->GetName(&name), S_OK);
    std::u16string text(name);
    CoTaskMemFree(name);
    return text;
  }

  platform::TestMachine m;
};

TEST(CoreAudio, IsRegisteredOnVistaOnly) {
  for (auto version : {platform::WindowsVersion::XP, platform::WindowsVersion::XP64, platform::WindowsVersion::Vista}) {
    // Each version gets a machine of its own, so the classes registered for one do not carry over
    // to the next.
    platform::TestMachine m;
    m->SetVersion(version);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IMMDeviceEnumerator* enumerator = nullptr;
    const HRESULT result =
        CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator, Out(&enumerator));
    EXPECT_EQ(result, version == platform::WindowsVersion::Vista ? S_OK : REGDB_E_CLASSNOTREG);
    if (enumerator != nullptr) enumerator->Release();
    CoUninitialize();
  }
}

TEST_F(CoreAudioTest, EndpointsComeInOrderByStateWithTheirFriendlyNames) {
  const int second = endpoints().Add({u"Line Out (Other)", DEVICE_STATE_ACTIVE, eRender, nullptr, nullptr});
  // Although active, the capture endpoint has to stay out of both lists, because Names asks for
  // eRender.
  endpoints().Add({u"Microphone", DEVICE_STATE_ACTIVE, eCapture, nullptr, nullptr});
  endpoints().Add({u"Headphones", DEVICE_STATE_UNPLUGGED, eRender, nullptr, nullptr});
  EXPECT_EQ(Names(DEVICE_STATE_ACTIVE), (std::vector<std::u16string>{u"Speakers (Sonavel)", u"Line Out (Other)"}));
  EXPECT_EQ(Names(DEVICE_STATEMASK_ALL),
            (std::vector<std::u16string>{u"Speakers (Sonavel)", u"Line Out (Other)", u"Headphones"}));
  endpoints().SetState(second, DEVICE_STATE_DISABLED);
  EXPECT_EQ(Names(DEVICE_STATE_ACTIVE), std::vector<std::u16string>{u"Speakers (Sonavel)"});
}

TEST_F(CoreAudioTest, TheSpeakersTopologyRunsFromTheConnectorThroughMuteAndToneToVolume) {
  IPart* part = SpeakerPart();
  std::vector<std::u16string> names;
  HRESULT result = S_OK;
  // Each part is released once the next is in hand. After Volume, Incoming returns null, which
  // ends the loop with its error still in `result`.
  while (part != nullptr) {
    names.push_back(Name(part));
    IPart* next = Incoming(part, result);
    part->Release();
    part = next;
  }
  EXPECT_EQ(result, E_NOTFOUND);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Speaker", u"Mute", u"Tone", u"Volume"}));
}

TEST_F(CoreAudioTest, ControlsShareTheSpeakersValuesAndRefuseLevelsOutsideTheirRange) {
  IAudioEndpointVolume* volume = nullptr;
  IPart* connector = SpeakerPart(&volume);
  HRESULT result = S_OK;
  IPart* mute = Incoming(connector, result);
  IPart* tone = Incoming(mute, result);

  IAudioBass* bass = nullptr;
  IAudioTreble* treble = nullptr;
  IAudioMute* muteControl = nullptr;
  EXPECT_EQ(connector->Activate(CLSCTX_ALL, IID_IAudioBass, Out(&bass)), E_NOINTERFACE);
  EXPECT_EQ(bass, nullptr);
  ASSERT_EQ(tone->Activate(CLSCTX_ALL, IID_IAudioBass, Out(&bass)), S_OK);
  ASSERT_EQ(tone->Activate(CLSCTX_ALL, IID_IAudioTreble, Out(&treble)), S_OK);
  ASSERT_EQ(mute->Activate(CLSCTX_ALL, IID_IAudioMute, Out(&muteControl)), S_OK);

  float minimum = 0, maximum = 0, stepping = 0, level = 0;
  EXPECT_EQ(treble->GetLevelRange(0, &minimum, &maximum, &stepping), S_OK);
  EXPECT_EQ(minimum, -12.0f);
  EXPECT_EQ(maximum, 12.0f);
  EXPECT_EQ(stepping, 1.0f);
  EXPECT_EQ(treble->GetLevelRange(2, &minimum, &maximum, &stepping), E_INVALIDARG);
  EXPECT_EQ(bass->SetLevelUniform(-3.0f, nullptr), S_OK);
  EXPECT_EQ(speaker().Bass().Level(), -3.0f);
  // Half a step beyond either end of -12 to 12 is refused, not clamped. NAN needs its own case
  // because it compares false with both limits.
  for (float bad : {12.5f, -12.5f, NAN}) EXPECT_EQ(bass->SetLevelUniform(bad, nullptr), E_INVALIDARG) << bad;
  // Set on the control itself, the level is seen by the COM object obtained earlier, so that
  // object reads the live value.
  speaker().Treble().SetLevel(4.0f);
  EXPECT_EQ(treble->GetLevel(0, &level), S_OK);
  EXPECT_EQ(level, 4.0f);

  for (float bad : {1.5f, -0.1f, NAN}) EXPECT_EQ(volume->SetMasterVolumeLevelScalar(bad, nullptr), E_INVALIDARG) << bad;
  EXPECT_EQ(volume->SetMasterVolumeLevelScalar(0.75f, nullptr), S_OK);
  EXPECT_EQ(speaker().Volume().Level(), 0.75f);
  BOOL muted = TRUE;
  EXPECT_EQ(muteControl->GetMute(&muted), S_OK);
  EXPECT_FALSE(muted);
  speaker().Mute().SetLevel(1.0f);
  EXPECT_EQ(muteControl->GetMute(&muted), S_OK);
  EXPECT_TRUE(muted);

  // Taken away, the endpoint's objects answer that they are gone.
  speaker().Unplug();
  // The test still holds references, so these objects exist after the unplug and answer with an
  // error code.
  EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), AUDCLNT_E_DEVICE_INVALIDATED);
  EXPECT_EQ(bass->GetLevel(0, &level), AUDCLNT_E_DEVICE_INVALIDATED);
  EXPECT_EQ(muteControl->GetMute(&muted), AUDCLNT_E_DEVICE_INVALIDATED);
  EXPECT_EQ(Incoming(tone, result), nullptr);
  EXPECT_EQ(result, AUDCLNT_E_DEVICE_INVALIDATED);
  for (IUnknown* taken : std::vector<IUnknown*>{bass, treble, muteControl, volume, tone, mute, connector})
    taken->Release();
}

TEST_F(CoreAudioTest, AnInjectedFailureHitsTheChosenCallOnce) {
  // The 1 lets one call through first: GetName succeeds, the next call fails with E_OUTOFMEMORY
  // and the third works again. SpeakerPart does not call GetName, so it uses up nothing.
  endpoints().FailCall("IPart::GetName", E_OUTOFMEMORY, 1);
  IPart* part = SpeakerPart();
  LPWSTR name = nullptr;
  ASSERT_EQ(part->GetName(&name), S_OK);
  CoTaskMemFree(name);
  EXPECT_EQ(part->GetName(&name), E_OUTOFMEMORY);
  EXPECT_EQ(Name(part), u"Speaker");
  // Set only after SpeakerPart, which makes a QueryInterface call of its own. With no count given,
  // the very next call on the part fails.
  endpoints().FailCall("IPart::QueryInterface", E_FAIL);
  IUnknown* unknown = nullptr;
  EXPECT_EQ(part->QueryInterface(IID_IUnknown, Out(&unknown)), E_FAIL);
  IConnector* connector = nullptr;
  ASSERT_EQ(part->QueryInterface(IID_IConnector, Out(&connector)), S_OK);
  connector->Release();
  part->Release();
}

}  // namespace
