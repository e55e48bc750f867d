// One paired pod: its two interfaces, its worker thread and the commands the worker has read
// and not yet handled.
#pragma once

#include <deque>
#include <memory>

#include "speaker/device/CommandPayload.h"
#include "win/kernel.h"

class HidDevice;
class HidDeviceManager;

struct DeviceContext {
  HidDeviceManager* manager = nullptr;
  // Held until the worker ends, also when the device list lets go of them first.
  std::shared_ptr<HidDevice> primary;    // Consumer page: read, and written to
  std::shared_ptr<HidDevice> secondary;  // Generic Desktop page: closed with the pair, never used
  HANDLE thread = nullptr;
  HANDLE stopEvent = nullptr;  // the manager's
  // Made by the worker, used by it alone.
  HANDLE unpluggedEvent = nullptr;
  HANDLE inputEvent = nullptr;
  HANDLE wakeEvent = nullptr;
  std::deque<_CommandNode> incoming;
  CRITICAL_SECTION incomingLock{};
};
