/*
 * Runs one pod pair from first read to teardown. Reads complete in OnPodReport, which queues the
 * parsed command in the context and starts the next read; the worker loop then maps commands
 * through the table and posts them to the target window. The same loop sends queued output
 * reports, one a pass. A stop request, a failed wait or the unplugged event set by EndReading ends
 * the loop, after which the worker cancels its I/O, frees what it created and takes both
 * interfaces off the manager's list.
 */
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
  // Held until the message is posted, so a toggle's change and its message stay together.
  // PostPodCommand may take this lock again, which its re-entrance allows.
  PodOutputQueue::Lock lock(manager->OutputQueue());
  const int row = FindCommandByCode(node.code);
  if (row < 0) return;
  PodCommandEntry& entry = PodCommandTable[row];
  const UINT message = NextMessage(entry);
  std::unique_ptr<CommandPayload> payload;
  if (entry.toggle == 0 && entry.payloadLength != 0) {
    const std::size_t length = std::min<std::size_t>(entry.payloadLength, node.length);
    payload = CommandPayload::Copy({node.bytes.get(), length});
    // Synced before the post, so a receiver that asks for the current input already gets the new
    // one.
    if (node.code == kStatusPodCode) SyncTogglesWithStatus(payload.get());
  }
  PostPodCommand(manager, message, std::move(payload));
}

void HandleIncoming(DeviceContext* context) {
  // Taken before the output-queue lock inside HandleCommand; code that needs both must keep this
  // order.
  CriticalSectionLock lock(context->incomingLock);
  while (!context->incoming.empty()) {
    _CommandNode node = std::move(context->incoming.front());
    context->incoming.pop_front();
    HandleCommand(context, std::move(node));
  }
  // Reset while the lock is still held: a command added between the empty check and the reset
  // would otherwise lose its signal.
  ResetEvent(context->inputEvent);
}

// Stopped, or the pod is gone: whatever is still queued waits for the next pod.
bool Ending(const DeviceContext* context) {
  const HANDLE ends[] = {context->stopEvent, context->unpluggedEvent};
  const DWORD wait = WaitForMultipleObjects(2, ends, FALSE, 0);
  return wait == WAIT_OBJECT_0 || wait == WAIT_OBJECT_0 + 1;
}

// Writes at most one queued report to the pod.
void SendOne(DeviceContext* context) {
  HidDevice* primary = context->primary.get();
  const DWORD outputLength = primary->Capabilities().OutputReportByteLength;
  if (outputLength == 0) return;
  HidDeviceManager* manager = context->manager;
  std::optional<_CommandNode> report;
  {
    // Released before the write, so a slow pod does not hold up threads that queue reports.
    PodOutputQueue::Lock lock(manager->OutputQueue());
    report = manager->OutputQueue().TakeFront();
  }
  if (!report) return;
  const BYTE code = report->bytes[2];
  // Posted before the write, so it announces an attempt; a failure follows as PodWriteFailed.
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
  // Manual-reset, so the event stays set after a wait has seen it and Ending can still find it.
  context->unpluggedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  context->inputEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  context->wakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  InitializeCriticalSection(&context->incomingLock);

  HidDevice* primary = context->primary.get();
  // Pending reads fill this buffer, so it has to outlive them; it goes only on return, after the
  // I/O is cancelled.
  std::vector<BYTE> buffer(primary->Capabilities().InputReportByteLength);
  if (primary->StartRead(buffer.data(), static_cast<DWORD>(buffer.size()), OnPodReport, context) == ERROR_IO_PENDING) {
    // When several are set, the wait reports the lowest index, so stopping and unplugging come
    // before input.
    const HANDLE events[] = {context->stopEvent, context->unpluggedEvent, context->inputEvent, context->wakeEvent};
    for (;;) {
      // The alertable wait lets read completions run on this thread. Queuing an output report sets
      // none of these events, so the 50 ms timeout is what gets it noticed.
      const DWORD wait = WaitForMultipleObjectsEx(4, events, FALSE, kWaitMilliseconds, TRUE);
      if (wait == WAIT_OBJECT_0 || wait == WAIT_OBJECT_0 + 1 || wait == WAIT_FAILED) break;
      if (wait == WAIT_OBJECT_0 + 2) {
        HandleIncoming(context);
      } else if (wait == WAIT_OBJECT_0 + 3) {
        CriticalSectionLock lock(context->incomingLock);
        ResetEvent(context->wakeEvent);
      }
      // A completion inside the wait may have ended the pod's reading.
      if (Ending(context)) break;
      SendOne(context);
    }
  }

  // Cancelled first, because a completion uses the events and the lock released below.
  primary->CancelPendingIo();
  context->secondary->CancelPendingIo();
  CloseHandle(context->unpluggedEvent);
  CloseHandle(context->inputEvent);
  CloseHandle(context->wakeEvent);
  DeleteCriticalSection(&context->incomingLock);
  // Where pairing paired an interface with itself, the secondary is the primary and its second
  // removal finds nothing.
  context->manager->RemoveDevice(primary);
  context->manager->RemoveDevice(context->secondary.get());
  // Lets go of the devices now; the context itself stays with the manager until Stop.
  context->primary.reset();
  context->secondary.reset();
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
  // Reuses the same buffer, so the next read may start only after the report has been parsed and
  // copied.
  if (device->StartRead(buffer, size, OnPodReport, context) != ERROR_IO_PENDING) EndReading(device, context);
}

// False only when there is no target window; a failed post still returns true.
bool PostPodCommand(HidDeviceManager* manager, UINT message, std::unique_ptr<CommandPayload> payload) {
  const HWND target = manager->TargetWindow();
  if (target == nullptr) return false;
  if (message == PodMessage::Surround) {
    PodOutputQueue& queue = manager->OutputQueue();
    PodOutputQueue::Lock lock(queue);
    if (GetCurrentInput() == PodMessage::USB && g_bEffectAvailable && !queue.Full())
      queue.Append(GetCommandCode(PodMessage::StravikToggle), {});
  }
  // Stored before the post, since the receiver may take it at once. If the post fails, Take
  // removes the payload again and its discarded result frees it.
  const LPARAM lParam = manager->Payloads().Give(std::move(payload));
  if (!PostMessageW(target, message, message, lParam)) manager->Payloads().Take(lParam);
  return true;
}
