// A device's world for tests: a machine on a stepping clock (every reading of the process clock
// moves it 1 ms, so busy pauses end), a scripted line on COM3, and the log and dump channels.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/comm/SerialPorts.h"
#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "registration/delivery/TransferIdle.h"
#include "registration/kit/Dumper.h"
#include "registration/kit/tests/RecordingDisplayer.h"
#include "win/text.h"
#include "win/time.h"

namespace devicetest {

using namespace std::chrono_literals;

class DeviceWorld : public ::testing::Test {
 protected:
  DeviceWorld() {
    clock().SetMode(platform::MachineClock::Mode::Stepping);
    clock().SetStep(1ms);
    line_ = &ports().AddScriptedPort(3);
    TransferCancelFlag = 0;
  }
  ~DeviceWorld() override {
    SetTransferIdleCallback(nullptr, nullptr);
    TransferCancelFlag = 0;
  }

  platform::SerialPorts& ports() { return machine_->Get<platform::SerialPorts>(); }
  platform::Kernel& kernel() { return machine_->Get<platform::Kernel>(); }
  platform::MachineClock& clock() { return kernel().Clock(); }
  std::shared_ptr<platform::SerialPort> port() { return ports().Port(3); }
  // The log as 8-bit text, lines run together.
  std::string LogText() const { return Narrow(log_.Joined()); }
  std::string DumpText() const { return Narrow(dump_.Joined()); }
  static std::string Narrow(const std::u16string& text) {
    std::string narrow;
    platform::ClassicToNarrow(text, narrow);
    return narrow;
  }

  platform::TestMachine machine_;
  platform::ScriptedLine* line_ = nullptr;
  kittest::RecordingDisplayer log_;
  kittest::RecordingDisplayer status_;
  kittest::RecordingDisplayer dump_;
  Dumper dumper_{&dump_};
};

}  // namespace devicetest
