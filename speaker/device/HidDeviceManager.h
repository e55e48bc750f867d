// The pod link: finds the pod's HID interfaces, pairs the two of each pod, runs one worker
// thread per pair, follows device arrival and removal, and holds the queue of output reports.
// Everything but the workers runs on the user-interface thread.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "speaker/device/CommandPayload.h"
#include "speaker/device/DeviceContext.h"
#include "speaker/device/HidDeviceList.h"
#include "speaker/device/LivePayloads.h"
#include "speaker/device/PodOutputQueue.h"
#include "win/dbt.h"
#include "win/user.h"

class HidDeviceManager {
 public:
  HidDeviceManager();
  ~HidDeviceManager();
  HidDeviceManager(const HidDeviceManager&) = delete;
  HidDeviceManager& operator=(const HidDeviceManager&) = delete;

  // The window that receives the PodMessages; set before Start.
  void SetTargetWindow(HWND window) { target_.store(window); }
  HWND TargetWindow() const { return target_.load(); }

  // Opens and pairs the pods present now. 0 when at least one interface was kept, else 1.
  int Start();
  HDEVNOTIFY RegisterForNotifications(HWND window);
  // WM_DEVICECHANGE's wParam and lParam; the result is the message's.
  bool HandleDeviceChange(WPARAM event, LPARAM data);
  // Stops and waits for every worker.
  void Stop();

  // Queues one output report for the pod; the payload stays the caller's. Returns 0.
  int QueueCommand(UINT messageId, const CommandPayload* payload = nullptr);
  // The pod's input (USB or AUX) as the command table says, read under the output-queue lock.
  UINT CurrentInput();
  // Reports wait in the output queue and a worker still runs to send them.
  bool SendingReports();

  // The payload a PodMessage's lParam names, now the caller's; null for an lParam this link
  // did not post (or posted without a payload).
  std::unique_ptr<CommandPayload> TakePayload(LPARAM lParam) { return payloads_.Take(lParam); }

  // For the workers.
  bool OpenAndPair(const std::u16string& path);
  void RemoveDevice(const HidDevice* device) { devices_.RemoveDevice(device); }
  PodOutputQueue& OutputQueue() { return outgoing_; }
  LivePayloads& Payloads() { return payloads_; }

  // For tests and diagnostics.
  std::size_t DeviceCount() const { return devices_.Size(); }
  std::size_t ContextCount() const { return contexts_.size(); }

 private:
  void PairDevice(const std::shared_ptr<HidDevice>& device, DEVINST grandparent);
  void Post(UINT message);

  std::atomic<HWND> target_{nullptr};
  HANDLE stopEvent_ = nullptr;
  HDEVNOTIFY notification_ = nullptr;
  PodOutputQueue outgoing_;
  LivePayloads payloads_;
  HidDeviceList devices_;
  std::vector<std::unique_ptr<DeviceContext>> contexts_;
};
