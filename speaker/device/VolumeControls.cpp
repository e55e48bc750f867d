/*
 * Reads and sets the speaker's volume, bass, treble and mute through the winmm mixer or, when
 * g_bVista is set, through the Core Audio endpoint and its device topology. Opening finds the
 * speaker by product name and fills either the mixer handle and control ids or the COM pointers.
 * Level calls then pick a control by selector, 0 being mute, with volume and tone levels running
 * from 0 to 65535. OnMixerControlChange reads all four back and passes them to the sink. Controls
 * that were not found stay null or empty and read as 0 or as no value.
 */
#include "speaker/device/VolumeControls.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "speaker/device/CvTrace.h"
#include "speaker/device/GlobalFlags.h"
#include "win/mmdeviceapi.h"
#include "win/text.h"

namespace {

constexpr DWORD kMaxLineControls = 25;
constexpr float kLevelTop = 65535.0f;
// Top of the scale handed to the sink, so 65535 arrives there as 55.
constexpr int kPanelTop = 55;

// An interface taken for the length of a step; released on every path out of it.
template <class T>
class ComHeld {
 public:
  ComHeld() = default;
  // The source is left null, so the interface is released once, by the new holder.
  // FindSpeakerEndpoint hands out its result this way.
  ComHeld(ComHeld&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComHeld& operator=(ComHeld&&) = delete;
  ~ComHeld() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // Gives out the bare slot without releasing what is in it, so use it only on an empty holder.
  T** Put() { return &pointer_; }
  void** PutVoid() { return reinterpret_cast<void**>(&pointer_); }

 private:
  T* pointer_ = nullptr;
};

template <class T>
void ReleaseField(T*& field) {
  if (field != nullptr) field->Release();
  // Null tells the later reads that the control is gone and makes a second release harmless.
  field = nullptr;
}

// A share of a range, 0..1, as a level 0..65535 truncated toward zero.
DWORD LevelOfShare(float share) { return static_cast<DWORD>(std::clamp(share, 0.0f, 1.0f) * kLevelTop); }

std::optional<ToneReading> ReadTone(IPerChannelDbLevel* control) {
  ToneReading reading{};
  // Channel 0 is read for the whole control, which matches SetEndpointLevel writing one level to
  // all channels.
  if (control == nullptr || FAILED(control->GetLevelRange(0, &reading.minimum, &reading.maximum, &reading.stepping)) ||
      FAILED(control->GetLevel(0, &reading.level)))
    return std::nullopt;
  return reading;
}

// The span of a range, when the range and its step are usable.
std::optional<float> SpanOf(float minimum, float maximum, float stepping) {
  const float span = maximum - minimum;
  // Two finite ends can still differ by more than a float holds, so the span is tested as well.
  // The step takes no part in the arithmetic, but a range whose step is zero or negative is
  // refused.
  if (!std::isfinite(minimum) || !std::isfinite(maximum) || !std::isfinite(span) || !std::isfinite(stepping) ||
      !(span > 0.0f) || !(stepping > 0.0f))
    return std::nullopt;
  return span;
}

// A control the walk finds replaces (and releases) the one held, so the last part wins.
template <class T>
HRESULT ActivateInto(IPart* part, REFIID iid, T*& field) {
  T* found = nullptr;
  const HRESULT hr = part->Activate(CLSCTX_ALL, iid, reinterpret_cast<void**>(&found));
  // A part without this interface is the usual case in the walk and no error; the field keeps what
  // it has.
  if (hr == E_NOINTERFACE) return S_OK;
  if (FAILED(hr)) return hr;
  // Released only once the new control is in hand, so a failed activation leaves the earlier one
  // in place.
  ReleaseField(field);
  field = found;
  return S_OK;
}

// The first active render endpoint whose friendly name holds the product name.
ComHeld<IMMDevice> FindSpeakerEndpoint(IMMDeviceCollection* collection) {
  UINT count = 0;
  if (FAILED(collection->GetCount(&count))) return {};
  for (UINT i = 0; i < count; ++i) {
    ComHeld<IMMDevice> device;
    ComHeld<IPropertyStore> store;
    // An endpoint that cannot be read is passed over instead of ending the search.
    if (FAILED(collection->Item(i, device.Put())) || FAILED(device->OpenPropertyStore(STGM_READ, store.Put()))) continue;
    PROPVARIANT name;
    PropVariantInit(&name);
    // The type is checked before the string pointer is used. The product name may stand anywhere
    // in the friendly name, whereas OpenMixer compares the whole device name.
    const bool matches = SUCCEEDED(store->GetValue(PKEY_Device_FriendlyName, &name)) && name.vt == VT_LPWSTR &&
                         name.pwszVal != nullptr && wcsstr(name.pwszVal, g_strProductName.c_str()) != nullptr;
    // Frees the string, so the comparison has to be finished by now.
    PropVariantClear(&name);
    if (matches) return device;
  }
  return {};
}

}  // namespace

VolumeControls::VolumeControls(HWND window, VolumeControlsSink& sink) : m_hWnd(window), m_sink(sink) {
  // Starting selectors, which the endpoint path uses as they are and ReadLineControls replaces
  // with the mixer's own control ids. None may be 0, since that selects mute.
  g_wVolumeControl = 1;
  g_wBassControl = 2;
  g_wTrebleControl = 3;
}

VolumeControls::~VolumeControls() { CloseVolumeControls(); }

// A result of 1 does not prove that the speaker was found: OpenMixer returns it in every case, and
// OpenEndpoint also when the enumerator cannot be created.
int VolumeControls::OpenVolumeControls() { return g_bVista ? OpenEndpoint() : OpenMixer(); }

int VolumeControls::OpenMixer() {
  // Mute has no starting id, so an id from an earlier mixer is dropped and selector 0 then leads
  // to no control until a new one is read.
  m_muteControlId.reset();
  const UINT count = mixerGetNumDevs();
  std::optional<UINT> speaker;
  for (UINT id = 0; id < count && !speaker; ++id) {
    MIXERCAPSW caps{};
    if (mixerGetDevCapsW(id, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    // The name sits in a fixed array, and this search stays inside it even when there is no
    // terminator.
    const auto end = std::find(std::begin(caps.szPname), std::end(caps.szPname), u'\0');
    if (std::u16string_view(caps.szPname, end - std::begin(caps.szPname)) == g_strProductName) speaker = id;
  }
  // Without the speaker's own mixer nothing is opened: mixer 0 is another card.
  if (speaker) {
    m_uMixerId = *speaker;
    // CALLBACK_WINDOW makes Windows send the mixer's change messages to m_hWnd.
    if (mixerOpen(&m_hMixer, m_uMixerId, reinterpret_cast<DWORD_PTR>(m_hWnd), 0, CALLBACK_WINDOW) == MMSYSERR_NOERROR)
      ReadLineControls();
    else
      m_hMixer = nullptr;
  }
  // Runs even when no mixer was opened; the sink then gets 0 for each level and mute off.
  OnMixerControlChange();
  return 1;
}

// Takes the control ids from the line that feeds the speakers. A kind of control that the line
// lacks keeps its earlier id, and of two controls of one kind the later wins.
void VolumeControls::ReadLineControls() {
  const auto mixer = reinterpret_cast<HMIXEROBJ>(m_hMixer);
  MIXERLINEW line{};
  line.cbStruct = sizeof line;
  line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
  MMRESULT result = mixerGetLineInfoW(mixer, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE);
  if (result != MMSYSERR_NOERROR) {
    CvTrace(u"Error #%d calling mixerGetLineInfo()\n", static_cast<int>(result));
    return;
  }
  MIXERCONTROLW controls[kMaxLineControls]{};
  MIXERLINECONTROLSW query{};
  query.cbStruct = sizeof query;
  query.dwLineID = line.dwLineID;
  // Limits the request to the array above: a line with 30 controls asks for 25.
  query.cControls = std::min(line.cControls, kMaxLineControls);
  query.cbmxctrl = sizeof(MIXERCONTROLW);
  query.pamxctrl = controls;
  result = mixerGetLineControlsW(mixer, &query, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL);
  if (result != MMSYSERR_NOERROR) {
    CvTrace(u"Error #%d calling mixerGetLineControls()\n", static_cast<int>(result));
    return;
  }
  for (DWORD i = 0; i < query.cControls; ++i) {
    const DWORD id = controls[i].dwControlID;
    switch (controls[i].dwControlType) {
      case MIXERCONTROL_CONTROLTYPE_VOLUME:
        g_wVolumeControl = static_cast<WORD>(id);
        break;
      case MIXERCONTROL_CONTROLTYPE_BASS:
        g_wBassControl = static_cast<WORD>(id);
        break;
      case MIXERCONTROL_CONTROLTYPE_TREBLE:
        g_wTrebleControl = static_cast<WORD>(id);
        break;
      case MIXERCONTROL_CONTROLTYPE_MUTE:
        // Kept apart from the other ids because its selector is the fixed 0 and not the id itself.
        m_muteControlId = id;
        break;
      default:
        break;
    }
  }
}

// Goes from the speaker's endpoint across to the audio adapter: connector 0 of the endpoint's
// topology, the connector it is joined to, and that connector's part, where the walk begins. Each
// topology step that fails returns a number of its own and leaves the sink uninformed. Interfaces
// stored in fields by then stay held until CloseVolumeControls.
int VolumeControls::OpenEndpoint() {
  ComHeld<IMMDeviceEnumerator> enumerator;
  if (FAILED(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator,
                              enumerator.PutVoid()))) {
    OnMixerControlChange();
    return 1;
  }
  ComHeld<IMMDeviceCollection> collection;
  if (FAILED(enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, collection.Put()))) return 0;
  const ComHeld<IMMDevice> device = FindSpeakerEndpoint(collection.get());
  if (!device) return 0;

  // The result is not checked, so the tone and mute controls are still looked for without a master
  // volume. Close before opening again, because the field is overwritten without a release.
  device->Activate(IID_IAudioEndpointVolume, CLSCTX_INPROC_SERVER, nullptr, reinterpret_cast<void**>(&m_pEndpointVolume));

  ComHeld<IDeviceTopology> topology;
  HRESULT hr = device->Activate(IID_IDeviceTopology, CLSCTX_ALL, nullptr, topology.PutVoid());
  if (FAILED(hr)) {
    CvTrace(u"Couldn't get device topology object: hr = 0x%08x\n", hr);
    return 1875;
  }
  ComHeld<IConnector> endpointConnector;
  hr = topology->GetConnector(0, endpointConnector.Put());
  if (FAILED(hr)) {
    CvTrace(u"Couldn't get the connector on the endpoint: hr = 0x%08x\n", hr);
    return 1886;
  }
  ComHeld<IConnector> deviceConnector;
  hr = endpointConnector->GetConnectedTo(deviceConnector.Put());
  if (FAILED(hr)) {
    CvTrace(u"Couldn't get the connector on the device: hr = 0x%08x\n", hr);
    return 1899;
  }
  ComHeld<IPart> part;
  hr = deviceConnector->QueryInterface(IID_IPart, part.PutVoid());
  if (FAILED(hr)) {
    CvTrace(u"Couldn't get the part: hr = 0x%08x\n", hr);
    return 1910;
  }
  hr = WalkTopologyFromPart(part.get());
  if (FAILED(hr)) {
    CvTrace(u"Couldn't walk the tree: hr = 0x%08x\n", hr);
    return 1919;
  }
  OnMixerControlChange();
  return 1;
}

// Visits the part, then everything that feeds it, depth first and against the flow of the sound.
// Treble, bass and mute controls met on the way are stored in the fields. The first real error
// ends the whole walk and is passed up through every level of the recursion.
HRESULT VolumeControls::WalkTopologyFromPart(IPart* part) {
  LPWSTR name = nullptr;
  HRESULT hr = part->GetName(&name);
  if (FAILED(hr)) {
    CvTrace(u"Could not get part name: hr = 0x%08x", hr);
    return hr;
  }
  CvTrace(u"Part name: %ws\n", name != nullptr && *name != 0 ? name : u"(Unnamed)");
  // GetName allocates the string for the caller; freeing null is allowed.
  CoTaskMemFree(name);

  {
    // Only a probe: the interface is released at the end of this block, since the volume is
    // handled by m_pEndpointVolume. What remains is the error check below.
    ComHeld<IAudioVolumeLevel> volumeLevel;
    hr = part->Activate(CLSCTX_ALL, IID_IAudioVolumeLevel, volumeLevel.PutVoid());
  }
  if (FAILED(hr) && hr != E_NOINTERFACE) {
    CvTrace(u"Unexpected failure trying to activate IAudioVolumeLevel: hr = 0x%08x", hr);
    return hr;
  }
  // Bass is tried only if treble gave no real error; a part that lacks treble still counts as
  // success.
  if (hr = ActivateInto(part, IID_IAudioTreble, m_pTreble); SUCCEEDED(hr)) hr = ActivateInto(part, IID_IAudioBass, m_pBass);
  if (FAILED(hr)) {
    CvTrace(u"Unexpected failure trying to activate IAudioVolumeLevel: hr = 0x%08x", hr);
    return hr;
  }
  if (hr = ActivateInto(part, IID_IAudioMute, m_pMute); FAILED(hr)) {
    CvTrace(u"Unexpected failure trying to activate IAudioMute: hr = 0x%08x", hr);
    return hr;
  }

  ComHeld<IPartsList> incoming;
  hr = part->EnumPartsIncoming(incoming.Put());
  // The normal end of a branch, where the sound enters. Returning S_OK lets the caller go on with
  // the neighbouring parts.
  if (hr == E_NOTFOUND) {
    CvTrace(u"No incoming parts at this part\n");
    return S_OK;
  }
  if (FAILED(hr)) {
    CvTrace(u"Couldn't enum incoming parts: hr = 0x%08x\n", hr);
    return hr;
  }
  UINT count = 0;
  if (hr = incoming->GetCount(&count); FAILED(hr)) {
    CvTrace(u"Couldn't get count of incoming parts: hr = 0x%08x\n", hr);
    return hr;
  }
  for (UINT i = 0; i < count; ++i) {
    ComHeld<IPart> next;
    if (hr = incoming->GetPart(i, next.Put()); FAILED(hr)) {
      CvTrace(u"Couldn't get part #%u (0-based) of %u (1-based hr = 0x%08x\n", i, count, hr);
      return hr;
    }
    // The part stays held by `next` until everything behind it has been visited.
    if (hr = WalkTopologyFromPart(next.get()); FAILED(hr)) {
      CvTrace(u"Couldn't walk tree on part #%u (0-based) of %u (1-based hr = 0x%08x\n", i, count, hr);
      return hr;
    }
  }
  return S_OK;
}

// May be called with nothing open, as the destructor does after an earlier close. The result is
// FALSE in every case and carries no information.
BOOL VolumeControls::CloseVolumeControls() {
  ReleaseField(m_pEndpointVolume);
  ReleaseField(m_pTreble);
  ReleaseField(m_pBass);
  ReleaseField(m_pMute);
  if (m_hMixer != nullptr) mixerClose(m_hMixer);
  m_hMixer = nullptr;
  return FALSE;
}

DWORD VolumeControls::GetControlLevel(WORD selector) { return g_bVista ? EndpointLevel(selector) : MixerLevel(selector); }

void VolumeControls::SetControlLevel(DWORD level, WORD selector) {
  if (g_bVista)
    SetEndpointLevel(level, selector);
  else
    SetMixerLevel(level, selector);
}

std::optional<DWORD> VolumeControls::MixerControlOf(WORD selector) const {
  // Empty when the line had no mute control. Any other selector already is a control id.
  if (selector == 0) return m_muteControlId;
  return selector;
}

// Both directions share m_controlValue: a caller that sets must fill it first, and one that reads
// finds the answer there.
MMRESULT VolumeControls::MixerDetails(DWORD controlId, bool set) {
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = controlId;
  // One channel makes the mixer treat the control as uniform, so a single value covers all of its
  // channels.
  details.cChannels = 1;
  details.cbDetails = sizeof m_controlValue;
  details.paDetails = &m_controlValue;
  const auto mixer = reinterpret_cast<HMIXEROBJ>(m_hMixer);
  return set ? mixerSetControlDetails(mixer, &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE)
             : mixerGetControlDetailsW(mixer, &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE);
}

DWORD VolumeControls::MixerLevel(WORD selector) {
  const auto control = MixerControlOf(selector);
  if (m_hMixer == nullptr || !control) return 0;
  // A failed read must not hand on the value another control left in the buffer.
  if (MixerDetails(*control, false) != MMSYSERR_NOERROR) m_controlValue.dwValue = 0;
  return m_controlValue.dwValue;
}

void VolumeControls::SetMixerLevel(DWORD level, WORD selector) {
  const auto control = MixerControlOf(selector);
  if (m_hMixer == nullptr || !control) return;
  m_controlValue.dwValue = level;
  MixerDetails(*control, true);
}

IPerChannelDbLevel* VolumeControls::ToneControlOf(WORD selector) const {
  if (selector == g_wBassControl) return m_pBass;
  if (selector == g_wTrebleControl) return m_pTreble;
  return nullptr;
}

DWORD VolumeControls::EndpointLevel(WORD selector) {
  // Mute has no level on this path; ReadMute gives its state.
  if (selector == 0) return 0;
  if (selector == g_wVolumeControl) {
    const auto scalar = ReadMasterVolume();
    // A share of 0.5 gives 32767, as 32767.5 is cut off. NaN would pass through the clamp and
    // cannot be converted to an integer, hence the finite test.
    return scalar && std::isfinite(*scalar) ? LevelOfShare(*scalar) : 0;
  }
  const auto reading = ReadTone(ToneControlOf(selector));
  const auto share = reading ? ToneShare(*reading) : std::nullopt;
  return share ? LevelOfShare(*share) : 0;
}

void VolumeControls::SetEndpointLevel(DWORD level, WORD selector) {
  if (selector == 0) return;
  if (selector == g_wVolumeControl) {
    // The reverse of LevelOfShare: 65535 becomes 1.0, the top of the scalar range.
    if (m_pEndpointVolume != nullptr) m_pEndpointVolume->SetMasterVolumeLevelScalar(static_cast<float>(level) / kLevelTop, nullptr);
    return;
  }
  IPerChannelDbLevel* tone = ToneControlOf(selector);
  float minimum = 0, maximum = 0, stepping = 0;
  // The range belongs to the device, so it is asked for on each call; without it there is nothing
  // to convert the level with, and the control is left as it is.
  if (tone == nullptr || FAILED(tone->GetLevelRange(0, &minimum, &maximum, &stepping))) return;
  if (const auto decibels = ToneLevelFor(level, minimum, maximum, stepping)) tone->SetLevelUniform(*decibels, nullptr);
}

// Ignores the message parameters and reads everything again, whichever control changed, so the
// opening code can call it as well to give the sink its first values.
LRESULT VolumeControls::OnMixerControlChange(WPARAM, LPARAM) {
  const auto panelLevel = [this](WORD selector) {
    // MulDiv rounds to the nearest whole step: 65535 gives 55, and 32767 gives 27.
    return MulDiv(static_cast<int>(GetControlLevel(selector)), kPanelTop, static_cast<int>(kLevelTop));
  };
  m_sink.OnBassLevelChanged(panelLevel(g_wBassControl));
  m_sink.OnTrebleLevelChanged(panelLevel(g_wTrebleControl));
  m_sink.OnVolumeLevelChanged(panelLevel(g_wVolumeControl));
  m_sink.OnMuteChanged(GetControlLevel(0) != 0);
  return 1;
}

std::optional<float> VolumeControls::ReadMasterVolume() const {
  float scalar = 0;
  if (m_pEndpointVolume == nullptr || FAILED(m_pEndpointVolume->GetMasterVolumeLevelScalar(&scalar))) return std::nullopt;
  return scalar;
}

std::optional<ToneReading> VolumeControls::ReadBass() const { return ReadTone(m_pBass); }

std::optional<ToneReading> VolumeControls::ReadTreble() const { return ReadTone(m_pTreble); }

// An empty result means that no mute control was found or it could not be read, which is different
// from a plain false for sound on.
std::optional<bool> VolumeControls::ReadMute() const {
  BOOL muted = FALSE;
  if (m_pMute == nullptr || FAILED(m_pMute->GetMute(&muted))) return std::nullopt;
  return muted != FALSE;
}

std::optional<float> VolumeControls::ToneShare(const ToneReading& reading) {
  const auto span = SpanOf(reading.minimum, reading.maximum, reading.stepping);
  if (!span || !std::isfinite(reading.level)) return std::nullopt;
  // In a range of -12 to 12 dB a level of 6 gives 18 / 24 = 0.75, which EndpointLevel returns as
  // 49151. The clamp catches a level reported slightly outside the range.
  return std::clamp((reading.level - reading.minimum) / *span, 0.0f, 1.0f);
}

std::optional<float> VolumeControls::ToneLevelFor(DWORD level, float minimum, float maximum, float stepping) {
  const auto span = SpanOf(minimum, maximum, stepping);
  if (!span) return std::nullopt;
  // Undoes ToneShare: for -12 to 12 dB, level 0 gives -12 and 65535 gives 12. The level is not
  // clamped, so the caller must keep it within 65535, and the result is not rounded to the
  // control's step.
  return minimum + *span * (static_cast<float>(level) / kLevelTop);
}
