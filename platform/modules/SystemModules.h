// The system libraries a program on the machine finds by name, with their exports. The machine
// knows the libraries this platform serves; some are mapped into every program from the start (the
// ones it links), the others only once the program loads them. A test can take a library or an
// export away, as a system that lacks it would, or offer one of its own.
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
  using Exports = std::map<std::string, FARPROC, std::less<>>;
  enum class Mapping { Linked, OnDemand };

  SystemModules();

  // Test controls. A removed library can no longer be loaded; handles to it stay valid until freed.
  void RemoveExport(std::u16string_view module, std::string_view name);
  void RemoveModule(std::u16string_view module);
  void AddModule(std::u16string_view module, Exports exports, Mapping mapping = Mapping::OnDemand);
  // How many times the program holds the library through LoadLibraryW (0 when not loaded).
  int LoadCount(std::u16string_view module) const;

  // Null with ERROR_MOD_NOT_FOUND unless the library is mapped.
  HMODULE Find(std::u16string_view name) const;
  // Maps the library (once) and counts the reference; null with ERROR_MOD_NOT_FOUND.
  HMODULE Load(std::u16string_view name);
  // False with ERROR_INVALID_HANDLE for a handle that is not a mapped library.
  bool Free(HMODULE module);
  bool IsMapped(HMODULE module) const;
  // Null when the module does not export the name.
  FARPROC Export(HMODULE module, std::string_view name) const;

 private:
  struct Module {
    std::u16string name;  // lower case, with its extension
    Exports exports;
    Mapping mapping = Mapping::OnDemand;
    bool installed = true;
    int loads = 0;
    bool Mapped() const { return mapping == Mapping::Linked || loads > 0; }
  };
  Module* FindLocked(std::u16string_view name) const;
  Module* FromHandleLocked(HMODULE module) const;

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Module>> modules_;
};

}  // namespace platform
