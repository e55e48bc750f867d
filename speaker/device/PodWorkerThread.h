// The worker of one paired pod: keeps a read pending on the pod's Consumer interface, turns input
// reports into PodMessages posted to the target window, and writes the queued output reports,
// one each time it wakes.
#pragma once

#include <memory>

#include "speaker/device/CommandPayload.h"
#include "win/types.h"

class HidDevice;
class HidDeviceManager;
struct DeviceContext;

// Thread start routine; the parameter is the DeviceContext. 0 for a null context, else 1.
DWORD PodWorkerThread(LPVOID parameter);

// A read's completion, on the worker thread: `bytes` of `buffer` hold the report.
void OnPodReport(HidDevice* device, BYTE* buffer, DWORD bytes, DWORD error, DeviceContext* context);

// Posts one command to the target window, its payload (if any) now the receiver's. For Surround
// with the input at USB and the effect available, the effect toggle report is queued first.
// False without a target window.
bool PostPodCommand(HidDeviceManager* manager, UINT message, std::unique_ptr<CommandPayload> payload);
