#include "speaker/device/PodWorkerThread.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "speaker/device/CriticalSectionLock.h"
#include "speaker/device/DeviceContext.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/device/HidDevice.h"
#include "speaker/device/HidDeviceManager.h"
#include "speaker/device/PodCommandTable.h"
#include "speaker/device/PodMessage.h"
#include "speaker/device/PodReport.h"
#include "win/errors.h"

namespace {

constexpr DWORD kWaitMilliseconds = 50;
constexpr BYTE kWriteFailedByte = 10;

// Ends the pod's reading: the worker sees the unplugged event and ends the pair.
void EndReading(HidDevice* device, DeviceContext* context) {
  device->CloseDevice();
  SetEvent(context->unpluggedEvent);
}

// Maps one received command through the table and posts it, under the output-queue lock.
void HandleCommand(DeviceContext* context, _CommandNode node) {
  HidDeviceManager* manager = context->manager;
  PodOutputQueue::Lock lock(manager->OutputQueue());
  const int row = FindCommandByCode(node.code);
  if (row < 0) return;
  PodCommandEntry& entry = PodCommandTable[row];
  UINT message = entry.messageId;
  std::unique_ptr<CommandPayload> payload;
  if (entry.toggle != 0) {
    message = entry.nextAlternate;
    std::swap(entry.currentAlternate, entry.nextAlternate);
  } else if (entry.payloadLength != 0) {
    const std::size_t length = std::min<std::size_t>(entry.payloadLength, node.length);
    payload = CommandPayload::Copy({node.bytes.get(), length});
    if (node.code == kStatusPodCode) SyncTogglesWithStatus(payload.get());
  }
  PostPodCommand(manager, message, std::move(payload));
}

void HandleIncoming(DeviceContext* context) {
  CriticalSectionLock lock(context->incomingLock);
  while (!context->incoming.empty()) {
    _CommandNode node = std::move(context->incoming.front());
    context->incoming.pop_front();
    HandleCommand(context, std::move(node));
  }
  ResetEvent(context->inputEvent);
}

// Writes at most one queued report to the pod.
void SendOne(DeviceContext* context) {
  HidDevice* primary = context->primary;
  const DWORD outputLength = primary->Capabilities().OutputReportByteLength;
  if (outputLength == 0) return;
  HidDeviceManager* manager = context->manager;
  std::optional<_CommandNode> report;
  {
    PodOutputQueue::Lock lock(manager->OutputQueue());
    report = manager->OutputQueue().TakeFront();
  }
  if (!report) return;
  const BYTE code = report->bytes[2];
  if (HWND target = manager->TargetWindow()) PostMessageW(target, PodMessage::PodOutputSent, code, code);
  const DWORD result = primary->WriteOutputReport(report->bytes.get(), std::min<DWORD>(outputLength, report->length));
  if (result != HidDevice::kWritten) {
    const BYTE failed[] = {kWriteFailedByte};
    PostPodCommand(manager, PodMessage::PodWriteFailed, CommandPayload::Copy(failed));
  }
}

}  // namespace

DWORD PodWorkerThread(LPVOID parameter) {
  auto* context = static_cast<DeviceContext*>(parameter);
  if (context == nullptr) return 0;
  context->unpluggedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  context->inputEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  context->wakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  InitializeCriticalSection(&context->incomingLock);

  HidDevice* primary = context->primary;
  std::vector<BYTE> buffer(primary->Capabilities().InputReportByteLength);
  if (primary->StartRead(buffer.data(), static_cast<DWORD>(buffer.size()), context) == ERROR_IO_PENDING) {
    const HANDLE events[] = {context->stopEvent, context->unpluggedEvent, context->inputEvent, context->wakeEvent};
    for (;;) {
      const DWORD wait = WaitForMultipleObjectsEx(4, events, FALSE, kWaitMilliseconds, TRUE);
      if (wait == WAIT_OBJECT_0 || wait == WAIT_OBJECT_0 + 1 || wait == WAIT_FAILED) break;
      if (wait == WAIT_OBJECT_0 + 2) {
        HandleIncoming(context);
      } else if (wait == WAIT_OBJECT_0 + 3) {
        CriticalSectionLock lock(context->incomingLock);
        ResetEvent(context->wakeEvent);
      }
      SendOne(context);
    }
  }

  primary->CancelPendingIo();
  context->secondary->CancelPendingIo();
  CloseHandle(context->unpluggedEvent);
  CloseHandle(context->inputEvent);
  CloseHandle(context->wakeEvent);
  DeleteCriticalSection(&context->incomingLock);
  HidDeviceManager* manager = context->manager;
  manager->RemoveDevice(primary);
  // Where pairing paired each interface with itself, the secondary is the primary.
  if (!(g_bWindows52 && g_bHid64Hack)) manager->RemoveDevice(context->secondary);
  return 1;
}

void OnPodReport(HidDevice* device, BYTE* buffer, DWORD bytes, DWORD error, DeviceContext* context) {
  if (error != ERROR_SUCCESS) {
    EndReading(device, context);
    return;
  }
  if (auto node = ReadPodReport({buffer, bytes})) {
    CriticalSectionLock lock(context->incomingLock);
    context->incoming.push_back(std::move(*node));
    SetEvent(context->inputEvent);
  }
  // Always at the full report length: one short report must not shrink every later read.
  const DWORD size = device->Capabilities().InputReportByteLength;
  if (device->StartRead(buffer, size, context) != ERROR_IO_PENDING) EndReading(device, context);
}

bool PostPodCommand(HidDeviceManager* manager, UINT message, std::unique_ptr<CommandPayload> payload) {
  const HWND target = manager->TargetWindow();
  if (target == nullptr) return false;
  if (message == PodMessage::Surround) {
    PodOutputQueue& queue = manager->OutputQueue();
    PodOutputQueue::Lock lock(queue);
    if (GetCurrentInput() == PodMessage::USB && g_bEffectAvailable && !queue.Full())
      queue.Append(GetCommandCode(PodMessage::StravikToggle), {});
  }
  const LPARAM lParam = manager->Payloads().Give(std::move(payload));
  if (!PostMessageW(target, message, message, lParam)) manager->Payloads().Take(lParam);
  return true;
}
