/*
 * Gives a test its own machine and folder, then reports the recorded faults, restores the machine
 * that was current before and deletes the folder. Nested instances must end in reverse order, as
 * scopes do.
 */
#include "platform/machine/TestMachine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace platform {

namespace {
std::filesystem::path MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sonavel-machine-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a machine folder");
  return pattern;
}
}  // namespace

TestMachine::TestMachine() : previous_(Machine::CurrentOrNull()), machine_(std::make_unique<Machine>(MakeTempFolder())) {
  Machine::SetCurrent(machine_.get());
}

TestMachine::~TestMachine() {
  for (const auto& fault : machine_->Faults()) {
    std::string text;
    for (char16_t c : fault) text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    ADD_FAILURE() << "machine fault: " << text;
  }
  // A copy, because the path is still needed after the machine that holds it is gone.
  std::filesystem::path folder = machine_->Folder();
  Machine::SetCurrent(previous_);
  machine_.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace platform
