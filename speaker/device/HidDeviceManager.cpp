#include "speaker/device/HidDeviceManager.h"

#include <cstddef>
#include <span>

#include "speaker/device/GlobalFlags.h"
#include "speaker/device/PodCommandTable.h"
#include "speaker/device/PodMessage.h"
#include "speaker/device/PodWorkerThread.h"
#include "win/dbt.h"
#include "win/hid.h"
#include "win/text.h"

namespace {

// The level steps go to the pod under codes of their own; the table holds what the pod sends.
BYTE LevelStepCode(UINT messageId) {
  switch (messageId) {
    case PodMessage::SurroundUp: return 0x4B;
    case PodMessage::SurroundDown: return 0x4C;
    case PodMessage::CenterLevelUp: return 0x4D;
    case PodMessage::CenterLevelDown: return 0x4E;
    default: return 0;
  }
}

}  // namespace

HidDeviceManager::HidDeviceManager() = default;

HidDeviceManager::~HidDeviceManager() {
  Stop();
  devices_.ClearDeviceList();
}

int HidDeviceManager::Start() {
  if (stopEvent_ == nullptr) stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HidDeviceList scan;
  EnumerateDevices(scan);
  bool kept = false;
  for (const auto& path : scan.Paths())
    if (OpenAndPair(path)) kept = true;
  scan.ClearDeviceList();
  return kept ? 0 : 1;
}

HDEVNOTIFY HidDeviceManager::RegisterForNotifications(HWND window) {
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  HidD_GetHidGuid(&filter.dbcc_classguid);
  notification_ = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  return notification_;
}

bool HidDeviceManager::OpenAndPair(const std::u16string& path) {
  std::shared_ptr<HidDevice> device = devices_.AddDevice(path);
  if (device == nullptr) return false;
  const DEVINST grandparent = device->GetGrandparent();
  if (grandparent == 0) return false;  // stays in the list, never paired
  PairDevice(device, grandparent);
  return true;
}

void HidDeviceManager::PairDevice(const std::shared_ptr<HidDevice>& device, DEVINST grandparent) {
  const USAGE page = device->Capabilities().UsagePage;
  USAGE partnerPage = page == HID_USAGE_PAGE_GENERIC ? HID_USAGE_PAGE_CONSUMER : HID_USAGE_PAGE_GENERIC;
  // There each interface pairs with itself and gets a worker of its own.
  if (g_bWindows52 && g_bHid64Hack) partnerPage = page;
  std::shared_ptr<HidDevice> partner = devices_.FindUnpaired([&](const HidDevice& d) {
    return d.Capabilities().UsagePage == partnerPage && d.GetGrandparent() == grandparent;
  });
  if (partner == nullptr) return;

  auto context = std::make_unique<DeviceContext>();
  context->manager = this;
  context->stopEvent = stopEvent_;
  const bool deviceIsPrimary = partnerPage == HID_USAGE_PAGE_GENERIC;
  context->primary = deviceIsPrimary ? device : partner;
  context->secondary = deviceIsPrimary ? partner : device;
  auto markPaired = [&](bool paired) {
    devices_.SetPaired(device.get(), paired);
    devices_.SetPaired(partner.get(), paired);
  };
  // Before the worker runs: one whose first read fails takes them off the list at once.
  markPaired(true);
  context->thread = CreateThread(nullptr, 0, PodWorkerThread, context.get(), 0, nullptr);
  if (context->thread == nullptr) {
    markPaired(false);
    return;
  }
  contexts_.push_back(std::move(context));
}

void HidDeviceManager::Post(UINT message) {
  if (HWND target = TargetWindow()) PostMessageW(target, message, message, 0);
}

namespace {

// The interface path a broadcast carries, read only within the size its header declares; false
// for a broadcast of another device type or too short to hold a name.
bool InterfaceName(LPARAM data, std::u16string& name) {
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
  if (header == nullptr || header->dbch_size < sizeof(DEV_BROADCAST_HDR)) return false;
  if (header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return false;
  constexpr std::size_t kNameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  if (header->dbch_size < kNameOffset) return false;
  const auto* bytes = reinterpret_cast<const BYTE*>(data);
  name = platform::WideTextFromBytes(std::span<const BYTE>(bytes + kNameOffset, header->dbch_size - kNameOffset));
  return true;
}

}  // namespace

bool HidDeviceManager::HandleDeviceChange(WPARAM event, LPARAM data) {
  if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return false;
  std::u16string name;
  const bool isInterface = InterfaceName(data, name);

  if (event == DBT_DEVICEARRIVAL) {
    if (!isInterface) return false;
    OpenAndPair(name);
    if (!devices_.Contains(name)) return false;
    Post(PodMessage::PodArrived);
    return true;
  }
  if (isInterface && devices_.DeviceRemoved(name)) {
    // A pair's worker sees its read fail and ends the pair itself.
    Post(PodMessage::PodRemoved);
    return true;
  }
  if (devices_.Empty()) Post(PodMessage::PodRemoved);
  return false;
}

void HidDeviceManager::Stop() {
  if (stopEvent_ == nullptr) return;
  SetEvent(stopEvent_);
  while (!contexts_.empty()) {
    std::unique_ptr<DeviceContext> context = std::move(contexts_.back());
    contexts_.pop_back();
    while (WaitForSingleObjectEx(context->thread, INFINITE, TRUE) == WAIT_IO_COMPLETION) {
    }
    CloseHandle(context->thread);
  }
  CloseHandle(stopEvent_);
  stopEvent_ = nullptr;
}

int HidDeviceManager::QueueCommand(UINT messageId, const CommandPayload* payload) {
  PodOutputQueue::Lock lock(outgoing_);
  if (outgoing_.Full()) return 0;
  // A payload that does not fit the report is refused before a toggle row could advance.
  if (payload != nullptr && payload->length > PodOutputQueue::kMaxPayload) return 0;
  BYTE code = LevelStepCode(messageId);
  if (code == 0) code = GetCommandCode(messageId);
  if (code == 0) return 0;
  outgoing_.Append(code, payload != nullptr ? payload->Bytes() : std::span<const BYTE>{});
  return 0;
}

bool HidDeviceManager::SendingReports() {
  {
    PodOutputQueue::Lock lock(outgoing_);
    if (outgoing_.Size() == 0) return false;
  }
  for (const auto& context : contexts_)
    if (WaitForSingleObject(context->thread, 0) == WAIT_TIMEOUT) return true;
  return false;
}

UINT HidDeviceManager::CurrentInput() {
  PodOutputQueue::Lock lock(outgoing_);
  return GetCurrentInput();
}
