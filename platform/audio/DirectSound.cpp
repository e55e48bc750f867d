// The DirectSound entry points over the machine's device list.
#include <atomic>
#include <new>
#include <vector>

#include "platform/audio/DirectSoundDevices.h"

namespace {

using platform::DirectSoundDevices;

// {279AFA83-4981-11CE-A521-0020AF0BE560}
constexpr IID IID_IDirectSound{0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

// Serves the speaker configuration of one device. It keeps only the device's GUID and asks
// devices_ on each call, so that component must outlive it.
class DirectSoundObject final : public IDirectSound {
 public:
  DirectSoundObject(DirectSoundDevices& devices, GUID device) : devices_(devices), device_(device) {
    devices_.NoteCreated();
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDirectSound)) {
      AddRef();
      *object = static_cast<IDirectSound*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // Kept in a local because the members are gone after the delete.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetSpeakerConfig(LPDWORD speakerConfig) override {
    if (speakerConfig == nullptr) return DSERR_INVALIDPARAM;
    auto config = devices_.SpeakerConfig(device_);
    if (!config) return DSERR_NODRIVER;
    *speakerConfig = *config;
    return DS_OK;
  }

  HRESULT SetSpeakerConfig(DWORD speakerConfig) override {
    // Only the layout is checked, but the whole value is stored. For 0x000A0004, stereo with
    // narrow geometry, the layout is 4 and passes.
    DWORD layout = DSSPEAKER_CONFIG(speakerConfig);
    if (layout < DSSPEAKER_HEADPHONE || layout > DSSPEAKER_7POINT1) return DSERR_INVALIDPARAM;
    return devices_.SetSpeakerConfig(device_, speakerConfig) ? DS_OK : DSERR_NODRIVER;
  }

 private:
  // Private, so the object can end only through Release, which keeps NoteDestroyed paired with
  // NoteCreated.
  ~DirectSoundObject() { devices_.NoteDestroyed(); }

  DirectSoundDevices& devices_;
  GUID device_;
  // Starts at 1, the reference that DirectSoundCreate hands to its caller.
  std::atomic<ULONG> references_{1};
};

}  // namespace

HRESULT DirectSoundEnumerateW(LPDSENUMCALLBACKW callback, LPVOID context) {
  if (callback == nullptr) return DSERR_INVALIDPARAM;
  auto& devices = platform::Machine::Current().Get<DirectSoundDevices>();
  if (HRESULT failure = devices.TakeEnumerateFailure(); FAILED(failure)) return failure;
  // Work on a snapshot, so a callback may use DirectSound itself.
  std::vector<DirectSoundDevices::Device> list = devices.Devices();
  // The primary device comes first, with a null GUID, and is left out when there are no devices. A
  // callback that returns FALSE ends the enumeration, which still succeeds.
  if (!list.empty() && !callback(nullptr, u"Primary Sound Driver", u"", context)) return DS_OK;
  for (auto& device : list) {
    // The callback's pointer is good only during the call, so a caller that needs the GUID later
    // must copy it.
    GUID guid = device.guid;
    if (!callback(&guid, device.description.c_str(), device.module.c_str(), context)) break;
  }
  return DS_OK;
}

HRESULT DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* directSound, LPUNKNOWN outer) {
  if (directSound == nullptr) return DSERR_INVALIDPARAM;
  *directSound = nullptr;
  if (outer != nullptr) return DSERR_NOAGGREGATION;
  auto& devices = platform::Machine::Current().Get<DirectSoundDevices>();
  if (HRESULT failure = devices.TakeCreateFailure(); FAILED(failure)) return failure;
  auto guid = devices.Resolve(device);
  if (!guid) return DSERR_NODRIVER;
  // With nothrow, a failed allocation becomes an error code instead of an exception leaving the
  // API.
  auto* object = new (std::nothrow) DirectSoundObject(devices, *guid);
  if (object == nullptr) return E_OUTOFMEMORY;
  *directSound = object;
  return DS_OK;
}
