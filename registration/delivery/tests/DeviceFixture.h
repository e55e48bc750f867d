// A device's world for tests: a machine on a stepping clock (every reading of the process clock
// moves it 1 ms, so busy pauses end), a scripted line on COM3, and the log and dump channels.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "platform/comm/SerialPorts.h"
#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "registration/delivery/HayesDevice.h"
#include "registration/delivery/TransferIdle.h"
#include "registration/kit/Dumper.h"
#include "registration/kit/tests/RecordingDisplayer.h"
#include "win/text.h"
#include "win/time.h"

namespace devicetest {

using namespace std::chrono_literals;

// A Hayes device on the scripted port itself, without a call.
class PortHayes : public HayesDevice {
 public:
  PortHayes() : HayesDevice(u"COM3:") {}
  LONG OpenPort() { return SerialDevice::Open(); }
};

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
  // The bytes of the dump read back, sent and received alike, in order; a masked byte is '*'.
  std::string DumpedBytes() const {
    std::string bytes;
    std::istringstream lines(DumpText());
    for (std::string line; std::getline(lines, line);) {
      const std::size_t bar = line.find("||");
      if (bar == std::string::npos) continue;
      std::istringstream row(line.substr(0, bar));
      std::string offset, cell;
      row >> offset;
      while (row >> cell) bytes += cell == "**" ? '*' : static_cast<char>(std::stoi(cell, nullptr, 16));
    }
    return bytes;
  }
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
