// A serial device on a scripted line (COM3) of the fuzzing machine, on a stepping clock, made
// and opened on first use; targets that use it link delivery and platform_comm.
#pragma once

#include <chrono>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/comm/SerialPorts.h"
#include "platform/kernel/Kernel.h"
#include "registration/delivery/SerialDevice.h"

namespace fuzz {

struct FuzzSerial {
  platform::ScriptedLine& line;
  SerialDevice& device;
};

inline FuzzSerial FuzzSerialDevice() {
  using namespace std::chrono_literals;
  static platform::ScriptedLine& line = []() -> platform::ScriptedLine& {
    auto& clock = FuzzMachine()->Get<platform::Kernel>().Clock();
    clock.SetMode(platform::MachineClock::Mode::Stepping);
    clock.SetStep(5ms);
    return FuzzMachine()->Get<platform::SerialPorts>().AddScriptedPort(3);
  }();
  static SerialDevice device(u"COM3:");
  if (device.ReadHandle() == nullptr) Check(device.Open() == 0, "the port opens");
  return {line, device};
}

// Lets the line's pending input come due and drops it, for the next input.
inline void DrainFuzzSerial(SerialDevice& device) {
  FuzzMachine()->Get<platform::Kernel>().Clock().Advance(std::chrono::seconds(300));
  device.TossInput(0, 0);
}

}  // namespace fuzz
