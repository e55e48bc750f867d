// One paired pod: its two interfaces, its worker thread and the commands the worker has read
// and not yet handled.
#pragma once

#include <deque>

#include "speaker/device/CommandPayload.h"
#include "win/kernel.h"

class HidDevice;
class HidDeviceManager;

struct DeviceContext {
  HidDeviceManager* manager = nullptr;
  HidDevice* primary = nullptr;    // Consumer page: read, and written to
  HidDevice* secondary = nullptr;  // Generic Desktop page: closed with the pair, never used
  HANDLE thread = nullptr;
  HANDLE stopEvent = nullptr;  // the manager's
  // Made by the worker, used by it alone.
  HANDLE unpluggedEvent = nullptr;
  HANDLE inputEvent = nullptr;
  HANDLE wakeEvent = nullptr;
  std::deque<_CommandNode> incoming;
  CRITICAL_SECTION incomingLock{};
};
