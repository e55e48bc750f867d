/*
 * Collects built-in modules in one process-wide list, from which a new ComServers serves and
 * registers those that accept its machine. Entries added later do not reach a ComServers already
 * made. Find matches by path, so the registered path and the served path must agree.
 */
#include "platform/com/ComServers.h"

#include <algorithm>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryKey.h"
#include "win/text.h"

namespace platform {

namespace {

struct BuiltIn {
  ServedModule module;
  bool (*available)(const Machine&);
};

// A function's static is made at its first use, so a BuiltInComModule in another library can add
// itself during static initialization, whichever runs first.
std::vector<BuiltIn>& BuiltIns() {
  static std::vector<BuiltIn> modules;
  return modules;
}

bool SamePath(std::u16string_view a, std::u16string_view b) {
  // The sizes go first because this form of std::equal does not check where b ends.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](WCHAR x, WCHAR y) { return towlower(x) == towlower(y); });
}

}  // namespace

BuiltInComModule::BuiltInComModule(ServedModule module, bool (*available)(const Machine& machine)) {
  BuiltIns().push_back({std::move(module), available});
}

ComServers::ComServers(Machine& machine) : machine_(machine) {
  for (const auto& builtIn : BuiltIns()) {
    if (!builtIn.available(machine)) continue;
    Serve(builtIn.module);
    for (const auto& clsid : builtIn.module.classes) Register(clsid, builtIn.module.path);
  }
}

void ComServers::Serve(ServedModule module) {
  std::lock_guard<std::mutex> lock(mutex_);
  modules_.push_back(std::move(module));
}

void ComServers::Register(REFCLSID clsid, std::u16string_view path) {
  const std::u16string key = u"HKLM\\SOFTWARE\\Classes\\CLSID\\{" + GuidToText(clsid, true) + u"}\\InprocServer32";
  machine_.Get<Registry>().SetValueAt(key, u"", REG_SZ, StringValueBytes(path));
}

std::optional<ServedModule> ComServers::Find(std::u16string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // With two modules of the same path, the one served first wins.
  for (const auto& module : modules_)
    if (SamePath(module.path, path)) return module;
  return std::nullopt;
}

}  // namespace platform
