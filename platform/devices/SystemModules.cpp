/*
 * Serves module and export lookups by name from a table built when the component is created. A
 * module handle is the address of the table's own entry, so lookups compare handles and never
 * follow them. The public functions each take the mutex and share one name search that expects it
 * to be held. The Win32 entry points at the end ask the current machine's table and turn its null
 * and false answers into last-error codes.
 */
#include "platform/devices/SystemModules.h"

#include <algorithm>

#include "win/errors.h"
#include "win/hid.h"
#include "win/text.h"

namespace platform {

namespace {

// Reduces a name to the form the table stores: no directory, lower case, with an extension. Both
// "HID" and "system32\Hid.dll" become "hid.dll".
std::u16string LowerModuleName(std::u16string_view name) {
  const auto slash = name.find_last_of(u"\\/");
  std::u16string lower(slash == std::u16string_view::npos ? name : name.substr(slash + 1));
  for (auto& c : lower) c = towlower(c);
  // A name without an extension means a library.
  if (lower.find(u'.') == std::u16string::npos) lower += u".dll";
  return lower;
}

// Drops the signature so that exports of different types fit one map. A caller must cast the
// address back to the function's real type before calling it.
template <class F>
FARPROC ExportOf(F* function) {
  return reinterpret_cast<FARPROC>(function);
}

}  // namespace

// Each module is allocated on its own because its address serves as the HMODULE. Growing the
// vector moves only the pointers, so handles already given out stay valid.
SystemModules::SystemModules() {
  auto hid = std::make_unique<Module>();
  hid->name = u"hid.dll";
  hid->exports = {
      {"HidD_GetHidGuid", ExportOf(&HidD_GetHidGuid)},
      {"HidD_GetAttributes", ExportOf(&HidD_GetAttributes)},
      {"HidD_GetPreparsedData", ExportOf(&HidD_GetPreparsedData)},
      {"HidD_FreePreparsedData", ExportOf(&HidD_FreePreparsedData)},
      {"HidP_GetCaps", ExportOf(&HidP_GetCaps)},
      {"HidD_SetOutputReport", ExportOf(&HidD_SetOutputReport)},
  };
  modules_.push_back(std::move(hid));
}

// The caller must hold mutex_. It is not recursive, so taking it here would block the public
// functions that call this one.
SystemModules::Module* SystemModules::FindLocked(std::u16string_view name) const {
  const std::u16string wanted = LowerModuleName(name);
  for (const auto& module : modules_)
    if (module->name == wanted) return module.get();
  return nullptr;
}

// An unknown module or export is ignored. The entry is found first and erased by iterator, since
// the map's transparent comparison lets find take a string_view without building a string.
void SystemModules::RemoveExport(std::u16string_view module, std::string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Module* found = FindLocked(module)) {
    auto it = found->exports.find(name);
    if (it != found->exports.end()) found->exports.erase(it);
  }
}

HMODULE SystemModules::Find(std::u16string_view name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reinterpret_cast<HMODULE>(FindLocked(name));
}

// The handle is only compared with known addresses, so any value may be passed, null or garbage
// included.
bool SystemModules::IsModule(HMODULE module) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(modules_.begin(), modules_.end(),
                     [module](const auto& m) { return reinterpret_cast<HMODULE>(m.get()) == module; });
}

// Null stands both for an unknown module and for a missing export. GetProcAddress calls IsModule
// first so that it can report the two with different errors.
FARPROC SystemModules::Export(HMODULE module, std::string_view name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& m : modules_) {
    if (reinterpret_cast<HMODULE>(m.get()) != module) continue;
    auto it = m->exports.find(name);
    return it == m->exports.end() ? nullptr : it->second;
  }
  return nullptr;
}

}  // namespace platform

namespace {

platform::SystemModules& Modules() { return platform::Machine::Current().Get<platform::SystemModules>(); }

}  // namespace

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  if (lpModuleName == nullptr) {
    // The program's own module is not a system library.
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  HMODULE module = Modules().Find(lpModuleName);
  if (module == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
  return module;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  auto& modules = Modules();
  if (!modules.IsModule(hModule)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Exports by ordinal are not served.
  if (lpProcName == nullptr || reinterpret_cast<ULONG_PTR>(lpProcName) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  FARPROC address = modules.Export(hModule, lpProcName);
  if (address == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
  return address;
}
