// The system libraries a program on the machine finds by name, with their exports. The machine
// starts with the libraries this platform serves; a test can take an export away, as an older
// system that lacks it would.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/libloader.h"

namespace platform {

class SystemModules : public Machine::Component {
 public:
  SystemModules();

  // Test control.
  void RemoveExport(std::u16string_view module, std::string_view name);

  HMODULE Find(std::u16string_view name) const;
  bool IsModule(HMODULE module) const;
  // Null when the module does not export the name.
  FARPROC Export(HMODULE module, std::string_view name) const;

 private:
  struct Module {
    std::u16string name;  // lower case, with its extension
    std::map<std::string, FARPROC, std::less<>> exports;
  };
  Module* FindLocked(std::u16string_view name) const;

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Module>> modules_;
};

}  // namespace platform
