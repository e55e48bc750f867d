// A HID collection that declares any input and output report lengths, read and written through
// the pod link's HidDevice on this thread: its reads complete with reports of the declared length,
// shorter ones, longer ones and empty ones, each handed to the pod worker's completion (which
// reads again into the same buffer of the declared length), and output reports of any length go
// out at the declared length. No report ends the reading; unplugging does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/devices/DeviceTree.h"
#include "platform/devices/HidBus.h"
#include "speaker/device/DeviceContext.h"
#include "speaker/device/HidDevice.h"
#include "speaker/device/PodCommandTable.h"
#include "speaker/device/PodWorkerThread.h"
#include "win/errors.h"

namespace {

constexpr char16_t kPath[] = u"\\\\?\\hid#vid_1b5a&pid_0a0f&mi_00#8&fuzz&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  auto& machine = fuzz::FuzzMachine();
  auto& bus = machine->Get<platform::HidBus>();
  static const DEVINST node = bus.Tree().AddNode(u"HID\\VID_1B5A&PID_0A0F&MI_00\\8&FUZZ&0&0000");
  fuzz::FuzzInput input(data, size);

  platform::HidDescription description;
  description.vendorId = 0x1B5A;
  description.productId = 0x0A0F;
  description.usagePage = 0x0C;
  description.usage = 0x01;
  description.inputLength = input.Flag() ? input.Word16() : input.Byte() % 80;
  description.outputLength = input.Flag() ? input.Word16() : input.Byte() % 80;
  auto plugged = bus.Plug(node, kPath, description);

  DeviceContext context;
  context.unpluggedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  context.inputEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  InitializeCriticalSection(&context.incomingLock);
  auto device = std::make_shared<HidDevice>(kPath);
  fuzz::Check(device->IsOpen(), "the collection does not open");
  fuzz::Check(device->Capabilities().InputReportByteLength == description.inputLength &&
                  device->Capabilities().OutputReportByteLength == description.outputLength,
              "the capabilities are not the declared lengths");

  // As the worker starts: a buffer of the input report length, exactly.
  std::vector<BYTE> buffer(description.inputLength);
  const DWORD started = device->StartRead(buffer.data(), static_cast<DWORD>(buffer.size()), OnPodReport, &context);
  while (started == ERROR_IO_PENDING && !input.Empty()) {
    const auto bytes = input.Block();
    switch (input.Pick(4)) {
      case 0:
        plugged->SendInputReport(bytes);
        break;
      case 1:
        plugged->SendRawInputReport(bytes);
        break;
      case 2:
        plugged->SendRawInputReport({});
        break;
      default: {
        const std::size_t before = plugged->OutputReports().size();
        const DWORD written = device->WriteOutputReport(bytes.data(), static_cast<DWORD>(bytes.size()));
        const auto reports = plugged->OutputReports();
        if (written == HidDevice::kWritten) {
          fuzz::Check(reports.size() == before + 1, "a written report did not arrive");
          fuzz::Check(reports.back().size() == description.outputLength, "a report went out at another length");
          const std::size_t kept = std::min<std::size_t>(bytes.size(), description.outputLength);
          fuzz::Check(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept), reports.back().begin()) &&
                          std::all_of(reports.back().begin() + static_cast<std::ptrdiff_t>(kept), reports.back().end(),
                                      [](BYTE b) { return b == 0; }),
                      "a report went out other than cut or zero-filled");
        }
        break;
      }
    }
    SleepEx(0, TRUE);
  }
  fuzz::Check(started != ERROR_IO_PENDING || WaitForSingleObject(context.unpluggedEvent, 0) == WAIT_TIMEOUT,
              "a report ended the reading");
  for (const auto& node : context.incoming) {
    const int row = FindCommandByCode(node.code);
    fuzz::Check(row >= 0 && node.length == PodCommandTable[row].payloadLength, "a report passed with no command of its shape");
  }

  bus.Unplug(plugged);
  SleepEx(0, TRUE);
  if (started == ERROR_IO_PENDING)
    fuzz::Check(WaitForSingleObject(context.unpluggedEvent, 0) == WAIT_OBJECT_0, "the worker was not told the pod is gone");
  device.reset();
  context.incoming.clear();
  DeleteCriticalSection(&context.incomingLock);
  CloseHandle(context.unpluggedEvent);
  CloseHandle(context.inputEvent);
  return 0;
}
