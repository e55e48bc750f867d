// The modules whose classes the machine serves in-process, by the path the registry names as a
// class's InprocServer32. Modules built into the platform declare themselves with a
// BuiltInComModule; each machine serves and registers those its Windows version has. Tests serve
// modules of their own.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/com.h"

namespace platform {

struct ServedModule {
  std::u16string path;
  std::vector<CLSID> classes;
  // Makes an object of one of the classes and asks it for riid, as its class factory would.
  std::function<HRESULT(REFCLSID clsid, REFIID riid, void** object)> create;
};

class ComServers : public Machine::Component {
 public:
  explicit ComServers(Machine& machine);

  // Test controls. Serving a module does not register its classes.
  void Serve(ServedModule module);
  // HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 := path (in the machine's classes).
  void Register(REFCLSID clsid, std::u16string_view path);

  // The maker of a served module's class; nothing when the module is not served, a maker that
  // answers CLASS_E_CLASSNOTAVAILABLE when the module lacks the class.
  std::optional<ServedModule> Find(std::u16string_view path) const;

 private:
  Machine& machine_;
  mutable std::mutex mutex_;
  std::vector<ServedModule> modules_;
};

// A module of the platform, made available to every machine whose version `available` accepts.
// Declared as a namespace-scope object in the library that serves it.
class BuiltInComModule {
 public:
  BuiltInComModule(ServedModule module, bool (*available)(const Machine& machine));
};

}  // namespace platform
