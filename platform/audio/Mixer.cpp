// The winmm mixer functions over the machine's MixerDevices.
#include <algorithm>
#include <cstring>

#include "platform/audio/MixerDevices.h"
#include "win/user.h"

namespace {

using platform::MixerDevices;
using Device = MixerDevices::Device;
using Line = MixerDevices::Line;
using Control = MixerDevices::Control;

// Looked up on each call, so the functions act on whichever machine is current at that moment.
MixerDevices& Devices() { return platform::Machine::Current().Get<MixerDevices>(); }

template <std::size_t N>
void CopyName(std::u16string_view name, WCHAR (&out)[N]) {
  // Leaves room for the terminator: a 20-character name in a 16-element array keeps 15 characters
  // and a zero.
  const std::size_t length = std::min(name.size(), N - 1);
  std::copy_n(name.begin(), length, out);
  out[length] = 0;
}

// The injected failure of the function, then the device the object names.
MMRESULT Enter(const char* function, HMIXEROBJ object, DWORD flags, std::shared_ptr<const Device>& device) {
  // A failure is used up here even when the object would not have resolved. Callers check their
  // structures and flags first, so a malformed call leaves the failure armed.
  if (MMRESULT failure = Devices().TakeFailure(function); failure != MMSYSERR_NOERROR) return failure;
  return Devices().Resolve(object, flags, device);
}

// The pointer reaches into the device, so it is valid only while the caller holds its shared_ptr.
const Line* FindLine(const Device& device, DWORD lineId) {
  for (const auto& line : device.destinations)
    if (line.lineId == lineId) return &line;
  return nullptr;
}

// Searches the controls of every line, because a details request names a control by id alone. If
// an id were repeated, the first one in line order would be used.
const Control* FindControl(const Device& device, DWORD controlId) {
  for (const auto& line : device.destinations)
    for (const auto& control : line.controls)
      if (control.id == controlId) return &control;
  return nullptr;
}

// Checks a details request for one control's one unsigned value, then hands both to `apply`.
template <class Apply>
MMRESULT WithDetails(const char* function, HMIXEROBJ object, LPMIXERCONTROLDETAILS details, DWORD flags, Apply apply) {
  if (details == nullptr || details->cbStruct < sizeof(MIXERCONTROLDETAILS)) return MMSYSERR_INVALPARAM;
  // Serves the set function too: the value query is 0 under the same mask for getting and setting.
  if ((flags & MIXER_GETCONTROLDETAILSF_QUERYMASK) != MIXER_GETCONTROLDETAILSF_VALUE) return MMSYSERR_INVALFLAG;
  std::shared_ptr<const Device> device;
  if (MMRESULT result = Enter(function, object, flags, device); result != MMSYSERR_NOERROR) return result;
  const Control* control = FindControl(*device, details->dwControlID);
  if (control == nullptr) return MIXERR_INVALCONTROL;
  // One channel means a single value for the whole control, and zero multiple items rules out
  // list-type controls. Checked after the control lookup, so an unknown id reports
  // MIXERR_INVALCONTROL even if these fields are wrong as well.
  if (details->cChannels != 1 || details->cMultipleItems != 0 ||
      details->cbDetails < sizeof(MIXERCONTROLDETAILS_UNSIGNED) || details->paDetails == nullptr)
    return MMSYSERR_INVALPARAM;
  // The device is const, but the shared_ptr inside it points to a mutable AudioControl, which is
  // what lets a set go through.
  apply(*control->control, *static_cast<MIXERCONTROLDETAILS_UNSIGNED*>(details->paDetails));
  return MMSYSERR_NOERROR;
}

}  // namespace

UINT mixerGetNumDevs() { return Devices().Count(); }

MMRESULT mixerGetDevCapsW(UINT_PTR uMxId, LPMIXERCAPSW pmxcaps, UINT cbmxcaps) {
  if (MMRESULT failure = Devices().TakeFailure("mixerGetDevCapsW"); failure != MMSYSERR_NOERROR) return failure;
  if (pmxcaps == nullptr) return MMSYSERR_INVALPARAM;
  MIXERCAPSW caps;
  // Checked before the cast to UINT, which would otherwise cut 0x100000000 down to 0 and describe
  // the first device.
  if (uMxId > 0xFFFFFFFFu) return MMSYSERR_BADDEVICEID;
  if (MMRESULT result = Devices().Capabilities(static_cast<UINT>(uMxId), caps); result != MMSYSERR_NOERROR) return result;
  // Copies no more than the caller asked for, so a shorter structure gets just the leading fields.
  std::memcpy(pmxcaps, &caps, std::min<std::size_t>(cbmxcaps, sizeof caps));
  return MMSYSERR_NOERROR;
}

MMRESULT mixerOpen(LPHMIXER phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR /*dwInstance*/, DWORD fdwOpen) {
  if (MMRESULT failure = Devices().TakeFailure("mixerOpen"); failure != MMSYSERR_NOERROR) return failure;
  if (phmx == nullptr) return MMSYSERR_INVALPARAM;
  *phmx = nullptr;
  HWND window = nullptr;
  // Only the callback type is examined here. No callback and a window are supported; functions,
  // threads and events are refused.
  switch (fdwOpen & CALLBACK_TYPEMASK) {
    case CALLBACK_NULL:
      break;
    case CALLBACK_WINDOW:
      window = reinterpret_cast<HWND>(dwCallback);
      // A null window is accepted and opens a handle that gets no change messages.
      if (window != nullptr && !IsWindow(window)) return MMSYSERR_INVALPARAM;
      break;
    default:
      return MMSYSERR_INVALFLAG;
  }
  // The id is a position in the current device list; the handle stays tied to that device even
  // when positions shift later.
  return Devices().Open(uMxId, window, *phmx);
}

MMRESULT mixerClose(HMIXER hmx) {
  if (MMRESULT failure = Devices().TakeFailure("mixerClose"); failure != MMSYSERR_NOERROR) return failure;
  return Devices().Close(hmx);
}

MMRESULT mixerGetLineInfoW(HMIXEROBJ hmxobj, LPMIXERLINEW pmxl, DWORD fdwInfo) {
  if (pmxl == nullptr || pmxl->cbStruct < sizeof(MIXERLINEW)) return MMSYSERR_INVALPARAM;
  if ((fdwInfo & MIXER_GETLINEINFOF_QUERYMASK) != MIXER_GETLINEINFOF_COMPONENTTYPE) return MMSYSERR_INVALFLAG;
  std::shared_ptr<const Device> device;
  if (MMRESULT result = Enter("mixerGetLineInfoW", hmxobj, fdwInfo, device); result != MMSYSERR_NOERROR) return result;
  const auto& lines = device->destinations;
  // The component type is the search key and comes from the caller's structure, so it must be read
  // before the structure is cleared. The first matching line wins.
  const auto found = std::find_if(lines.begin(), lines.end(),
                                  [&](const Line& line) { return line.componentType == pmxl->dwComponentType; });
  // Returning here leaves the caller's structure as it was.
  if (found == lines.end()) return MIXERR_INVALLINE;
  // Saved across the clearing, so a caller with a larger structure gets its own size back.
  const DWORD size = pmxl->cbStruct;
  *pmxl = MIXERLINEW{};
  pmxl->cbStruct = size;
  // The destination is the line's index in the device, while the line id is a separate number that
  // mixerGetLineControlsW looks up.
  pmxl->dwDestination = static_cast<DWORD>(found - lines.begin());
  pmxl->dwLineID = found->lineId;
  pmxl->fdwLine = MIXERLINE_LINEF_ACTIVE;
  pmxl->dwComponentType = found->componentType;
  pmxl->cChannels = 2;
  pmxl->cControls = static_cast<DWORD>(found->controls.size());
  CopyName(found->name, pmxl->szShortName);
  CopyName(found->name, pmxl->szName);
  CopyName(device->name, pmxl->Target.szPname);
  return MMSYSERR_NOERROR;
}

MMRESULT mixerGetLineControlsW(HMIXEROBJ hmxobj, LPMIXERLINECONTROLSW pmxlc, DWORD fdwControls) {
  if (pmxlc == nullptr || pmxlc->cbStruct < sizeof(MIXERLINECONTROLSW)) return MMSYSERR_INVALPARAM;
  if ((fdwControls & MIXER_GETLINECONTROLSF_QUERYMASK) != MIXER_GETLINECONTROLSF_ALL) return MMSYSERR_INVALFLAG;
  std::shared_ptr<const Device> device;
  if (MMRESULT result = Enter("mixerGetLineControlsW", hmxobj, fdwControls, device); result != MMSYSERR_NOERROR)
    return result;
  const Line* line = FindLine(*device, pmxlc->dwLineID);
  if (line == nullptr) return MIXERR_INVALLINE;
  // The count must match the line exactly: for a line with four controls, asking for three or five
  // fails. mixerGetLineInfoW reports the right number in cControls.
  if (pmxlc->cControls == 0 || pmxlc->cControls != line->controls.size() || pmxlc->cbmxctrl < sizeof(MIXERCONTROLW) ||
      pmxlc->pamxctrl == nullptr)
    return MMSYSERR_INVALPARAM;
  // Walked in bytes because the caller sets the distance between entries, which may exceed
  // sizeof(MIXERCONTROLW).
  auto* out = reinterpret_cast<BYTE*>(pmxlc->pamxctrl);
  for (const auto& control : line->controls) {
    MIXERCONTROLW entry{};
    entry.cbStruct = sizeof entry;
    entry.dwControlID = control.id;
    entry.dwControlType = control.type;
    CopyName(control.name, entry.szShortName);
    CopyName(control.name, entry.szName);
    entry.Bounds.dwMinimum = 0;
    entry.Bounds.dwMaximum = control.control->MixerMaximum();
    // Both ends of the range count as steps: 0 to 1 has 2, and 0 to 100 has 101.
    entry.Metrics.cSteps = control.control->MixerMaximum() + 1;
    // Exactly one structure is written per entry; extra bytes in a wider entry stay untouched.
    std::memcpy(out, &entry, sizeof entry);
    out += pmxlc->cbmxctrl;
  }
  return MMSYSERR_NOERROR;
}

MMRESULT mixerGetControlDetailsW(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails) {
  return WithDetails("mixerGetControlDetailsW", hmxobj, pmxcd, fdwDetails,
                     [](const platform::AudioControl& control, MIXERCONTROLDETAILS_UNSIGNED& value) {
                       value.dwValue = control.MixerValue();
                     });
}

MMRESULT mixerSetControlDetails(HMIXEROBJ hmxobj, LPMIXERCONTROLDETAILS pmxcd, DWORD fdwDetails) {
  return WithDetails("mixerSetControlDetails", hmxobj, pmxcd, fdwDetails,
                     [](platform::AudioControl& control, const MIXERCONTROLDETAILS_UNSIGNED& value) {
                       // The control is shared, so whatever else uses the same AudioControl sees
                       // the new value.
                       control.SetMixerValue(value.dwValue);
                     });
}
