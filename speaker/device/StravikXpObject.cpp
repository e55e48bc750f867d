/*
 * Finds the speaker's Kernel Streaming audio filter and controls the effect with synchronous
 * property requests on its handle. FindKsFilter goes through the audio interfaces present, picks
 * those whose path carries the speaker's USB ids and returns the first that answers a GET. The
 * object looks for the filter on construction and again in Open, and owns the handle until Close.
 * Its getters and setters go through Read and Write, which send nothing without a filter, and the
 * effect and headphone switches also record their outcome in the shared settings.
 */
#include "speaker/device/StravikXpObject.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "win/errors.h"
#include "win/files.h"
#include "win/ioctl.h"
#include "win/kernel.h"
#include "win/ksmedia.h"
#include "win/setupapi.h"
#include "win/text.h"

using ambr::AmbrPropertyId;

namespace {

// Differs from the stereo modes 0, 1, 2 and 8, so a mode that could not be read is not taken for
// stereo.
constexpr LONG kInputModeUnknown = 12;
// The output mode whose layout renders for headphones.
constexpr LONG kHeadphoneOutput = 1;
constexpr LONG kSpeakerOutput = 0;
constexpr DWORD kProbeBufferBytes = 72;

// One synchronous property request; `data` carries a SET's value in and a GET's value out.
bool SendProperty(HANDLE filter, AmbrPropertyId id, ULONG flags, std::span<BYTE> data, DWORD& returned) {
  auto property = ambr::EncodePropertyRequest(id, flags);
  returned = 0;
  // With no OVERLAPPED structure, on a handle opened without the overlapped flag, the call returns
  // only once the driver has finished the request.
  return DeviceIoControl(filter, IOCTL_KS_PROPERTY, property.data(), static_cast<DWORD>(property.size()), data.data(),
                         static_cast<DWORD>(data.size()), &returned, nullptr) != FALSE;
}

// Success of the GET is all that counts; the value it brings back is not looked at.
bool AnswersProbe(HANDLE filter) {
  BYTE data[kProbeBufferBytes] = {};
  DWORD returned = 0;
  return SendProperty(filter, AmbrPropertyId::Enable, KSPROPERTY_TYPE_GET, data, returned);
}

// The interface's path as SetupAPI gives it, read within the size it reported.
std::optional<std::u16string> InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& interfaceData) {
  DWORD required = 0;
  // This call, made without a buffer, is expected to fail with ERROR_INSUFFICIENT_BUFFER and
  // report the size needed. Success or another error means there is no usable size.
  if (SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, nullptr, 0, &required, nullptr) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return std::nullopt;
  constexpr std::size_t kPathOffset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
  // Keeps required - kPathOffset below from being zero or wrapping around.
  if (required <= kPathOffset) return std::nullopt;
  // DWORD storage keeps the block aligned for the structure's first field.
  std::vector<DWORD> storage((required + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
  auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(storage.data());
  // SetupAPI expects the size of the fixed structure here, not of the whole block, and rejects the
  // call otherwise.
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  if (!SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detail, required, nullptr, nullptr)) return std::nullopt;
  const auto* bytes = reinterpret_cast<const BYTE*>(storage.data());
  return platform::WideTextFromBytes(std::span(bytes + kPathOffset, required - kPathOffset));
}

// Takes its own copy to lower the case in, because the case of the ids in a path can vary; the
// caller still opens the path as it was given.
bool IsSpeakerPath(std::u16string path) {
  for (char16_t& c : path) c = towlower(c);
  return path.find(u"vid_1b5a&pid_0a0f") != std::u16string::npos;
}

}  // namespace

// The caller owns the handle returned and gives it back with CloseHandle.
HANDLE FindKsFilter() {
  HDEVINFO set = SetupDiGetClassDevsW(&KSCATEGORY_AUDIO, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE || set == nullptr) return nullptr;
  HANDLE found = nullptr;
  for (DWORD index = 0; found == nullptr; ++index) {
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    // Running past the last interface makes this fail and ends the loop, while an interface that
    // is unsuitable only moves the search to the next index.
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &KSCATEGORY_AUDIO, index, &interfaceData)) break;
    const auto path = InterfacePath(set, interfaceData);
    if (!path || !IsSpeakerPath(*path)) continue;
    HANDLE filter = CreateFileW(path->c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, whereas callers here test for null,
    // so that value must not leave the function.
    if (filter == INVALID_HANDLE_VALUE) continue;
    if (AnswersProbe(filter))
      found = filter;
    else
      CloseHandle(filter);
  }
  // The path was copied and the filter has a handle of its own, so neither depends on the device
  // list any more.
  SetupDiDestroyDeviceInfoList(set);
  return found;
}

// The search already runs here; Open is needed only to look again, for instance after Close.
StravikXpObject::StravikXpObject(QuenbyRegManager& settings) : StravikComObject(settings), filter_(FindKsFilter()) {}

StravikXpObject::~StravikXpObject() { Close(); }

bool StravikXpObject::Open() {
  // The old handle goes first, so a search that finds nothing leaves the object without a filter.
  Close();
  filter_ = FindKsFilter();
  return filter_ != nullptr;
}

// False means that there was nothing to close, which makes a second call harmless.
bool StravikXpObject::Close() {
  if (filter_ == nullptr) return false;
  CloseHandle(filter_);
  filter_ = nullptr;
  return true;
}

LONG StravikXpObject::Read(AmbrPropertyId id, LONG start) {
  if (filter_ == nullptr) return start;
  BYTE data[ambr::kAmbrValueBytes] = {};
  DWORD returned = 0;
  if (!SendProperty(filter_, id, KSPROPERTY_TYPE_GET, data, returned)) return start;
  // An answer that does not decode to a value gives `start`, just like a failed request.
  return ambr::DecodePropertyValue(data, returned).value_or(start);
}

bool StravikXpObject::Write(AmbrPropertyId id, LONG value) {
  if (filter_ == nullptr) return false;
  auto data = ambr::EncodePropertyValue(value);
  DWORD returned = 0;
  return SendProperty(filter_, id, KSPROPERTY_TYPE_SET, data, returned);
}

bool StravikXpObject::IsEffectEnabled() {
  // The null check is needed because Read would return its start value of 1 without a filter,
  // which would count as enabled.
  return filter_ != nullptr && Read(AmbrPropertyId::Enable, 1) != 0;
}

bool StravikXpObject::IsHeadphoneMode() { return Read(AmbrPropertyId::OutputMode, kSpeakerOutput) == kHeadphoneOutput; }

int StravikXpObject::GetInputMode() { return Read(AmbrPropertyId::AMBRMode, kInputModeUnknown); }

bool StravikXpObject::IsLowvaneFrontEnable() { return Read(AmbrPropertyId::LowvaneFrontEnable, 0) != 0; }

bool StravikXpObject::EnableEffect() {
  Settings().surroundOn = 0;
  const bool enabled = Write(AmbrPropertyId::Enable, 1);
  // surroundOn depends on the first request alone, while the result needs both. The second is sent
  // even if the first failed.
  if (enabled) Settings().surroundOn = 1;
  return Write(AmbrPropertyId::CrispelCenterEnable, 1) && enabled;
}

bool StravikXpObject::DisableEffect() {
  Settings().surroundOn = 0;
  return Write(AmbrPropertyId::Enable, 0);
}

bool StravikXpObject::SetHeadphoneOn() {
  Settings().headPhoneOn = 0;
  const bool switched = Write(AmbrPropertyId::OutputMode, kHeadphoneOutput);
  if (switched) Settings().headPhoneOn = 1;
  // The headphone steps are sent even when the output mode could not be changed, and their failure
  // lowers the result but not headPhoneOn.
  return RunHeadphoneChain() && switched;
}

bool StravikXpObject::SetHeadphoneOff() {
  Settings().headPhoneOn = 0;
  const bool switched = Write(AmbrPropertyId::OutputMode, kSpeakerOutput);
  return RunSpeakerChain() && switched;
}

bool StravikXpObject::SetCenterLevel(SHORT level) { return Write(AmbrPropertyId::CrispelCenterLevel, level); }
bool StravikXpObject::SetSurroundLevel(SHORT level) { return Write(AmbrPropertyId::SurroundLevel, level); }
bool StravikXpObject::SetLowvaneFrontEnable(bool enable) {
  return Write(AmbrPropertyId::LowvaneFrontEnable, enable ? 1 : 0);
}
bool StravikXpObject::SetLowvaneSize(int size) { return Write(AmbrPropertyId::LowvaneSize, size); }
bool StravikXpObject::SetInputGain(int decibels) { return Write(AmbrPropertyId::InputGain, decibels); }
bool StravikXpObject::SetLowvaneFrontLevel(int percent) { return Write(AmbrPropertyId::LowvaneFrontLevel, percent); }
