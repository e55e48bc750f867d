// A fresh machine in a temporary folder, current for the lifetime of this object. The running test
// fails for every fault the machine recorded (Machine::NoteFault).
#pragma once

#include <filesystem>
#include <memory>

#include "platform/machine/Machine.h"

namespace platform {

class TestMachine {
 public:
  TestMachine();
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  Machine& machine() { return *machine_; }
  Machine* operator->() { return machine_.get(); }
  const std::filesystem::path& Folder() const { return machine_->Folder(); }

 private:
  Machine* previous_;
  std::unique_ptr<Machine> machine_;
};

}  // namespace platform
