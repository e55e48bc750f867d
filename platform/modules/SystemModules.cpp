/*
 * Serves the Win32 calls for finding, loading and freeing libraries from a table held by the
 * current machine instead of from files. The constructor fills the table with real function
 * addresses, and the global functions at the end check their arguments, then pass to the matching
 * SystemModules method. A handle is the address of a table record, so looking one up means
 * comparing addresses. One mutex guards the records; the helpers with Locked in their names expect
 * the caller to hold it already.
 */
#include "platform/modules/SystemModules.h"

#include <algorithm>

#include "win/errors.h"
#include "win/hid.h"
#include "win/text.h"
#include "win/wininet.h"
#include "win/uxtheme.h"

namespace platform {

namespace {

// Reduces a name to the key used in the table: the folder is cut, letters are lowered and a
// missing extension is filled in. "C:\WINDOWS\system32\Hid" becomes "hid.dll". An empty name would
// become ".dll", so LoadLibraryW rejects it before coming here.
std::u16string LowerModuleName(std::u16string_view name) {
  const auto slash = name.find_last_of(u"\\/");
  std::u16string lower(slash == std::u16string_view::npos ? name : name.substr(slash + 1));
  for (auto& c : lower) c = towlower(c);
  // A name without an extension means a library.
  if (lower.find(u'.') == std::u16string::npos) lower += u".dll";
  return lower;
}

// Drops the function's type so that different signatures fit in one map. Whoever fetches the
// address must cast it back to the exact type before calling it.
template <class F>
FARPROC ExportOf(F* function) {
  return reinterpret_cast<FARPROC>(function);
}

}  // namespace

SystemModules::SystemModules() {
  // Linked makes this library mapped with a load count of zero, so GetModuleHandleW finds it
  // without any LoadLibraryW.
  AddModule(u"hid.dll",
            {
                {"HidD_GetHidGuid", ExportOf(&HidD_GetHidGuid)},
                {"HidD_GetAttributes", ExportOf(&HidD_GetAttributes)},
                {"HidD_GetPreparsedData", ExportOf(&HidD_GetPreparsedData)},
                {"HidD_FreePreparsedData", ExportOf(&HidD_FreePreparsedData)},
                {"HidP_GetCaps", ExportOf(&HidP_GetCaps)},
                {"HidD_SetOutputReport", ExportOf(&HidD_SetOutputReport)},
            },
            Mapping::Linked);
  // No mapping is given here, so the default OnDemand applies and the library stays unmapped until
  // it is loaded.
  AddModule(u"wininet.dll", {
                                {"InternetAttemptConnect", ExportOf(&InternetAttemptConnect)},
                                {"InternetCloseHandle", ExportOf(&InternetCloseHandle)},
                                {"InternetReadFile", ExportOf(&InternetReadFile)},
                                {"InternetOpenUrlW", ExportOf(&InternetOpenUrlW)},
                                {"InternetGetConnectedState", ExportOf(&InternetGetConnectedState)},
                                {"InternetSetOptionW", ExportOf(&InternetSetOptionW)},
                                {"InternetQueryOptionW", ExportOf(&InternetQueryOptionW)},
                                {"InternetOpenW", ExportOf(&InternetOpenW)},
                                {"InternetSetStatusCallback", ExportOf(&InternetSetStatusCallback)},
                                {"HttpQueryInfoW", ExportOf(&HttpQueryInfoW)},
                                {"InternetConnectW", ExportOf(&InternetConnectW)},
                                {"HttpOpenRequestW", ExportOf(&HttpOpenRequestW)},
                                {"HttpSendRequestW", ExportOf(&HttpSendRequestW)},
                                {"InternetGoOnline", ExportOf(&InternetGoOnline)},
                                {"InternetErrorDlg", ExportOf(&InternetErrorDlg)},
                                {"InternetCrackUrlW", ExportOf(&InternetCrackUrlW)},
                            });
  AddModule(u"uxtheme.dll", {{"SetWindowTheme", ExportOf(&SetWindowTheme)}});
}

// The caller must hold mutex_, which is not recursive. The name is normalized here, so callers can
// pass it in any form the program uses.
SystemModules::Module* SystemModules::FindLocked(std::u16string_view name) const {
  const std::u16string wanted = LowerModuleName(name);
  for (const auto& module : modules_)
    if (module->name == wanted) return module.get();
  return nullptr;
}

// The handle is only compared and never dereferenced, so null or a stale value simply matches no
// record. The caller must hold mutex_.
SystemModules::Module* SystemModules::FromHandleLocked(HMODULE handle) const {
  for (const auto& module : modules_)
    if (reinterpret_cast<HMODULE>(module.get()) == handle) return module.get();
  return nullptr;
}

void SystemModules::RemoveExport(std::u16string_view module, std::string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Module* found = FindLocked(module)) {
    // The map's transparent comparison lets find take a string_view without building a string; the
    // erase then goes by iterator.
    auto it = found->exports.find(name);
    if (it != found->exports.end()) found->exports.erase(it);
  }
}

// Only the flag changes. Exports and load count stay, so a held library keeps working, and a
// Linked one stays mapped and can still be loaded.
void SystemModules::RemoveModule(std::u16string_view module) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Module* found = FindLocked(module)) found->installed = false;
}

// Adds a library or replaces one of the same name. On replacement the export list is swapped
// whole, not merged, while the load count is kept, so handles already held remain mapped and see
// the new exports.
void SystemModules::AddModule(std::u16string_view name, Exports exports, Mapping mapping) {
  std::lock_guard<std::mutex> lock(mutex_);
  Module* module = FindLocked(name);
  if (module == nullptr) {
    // Handles stay valid for the machine's life, so a module's record is never freed.
    modules_.push_back(std::make_unique<Module>());
    // The vector owns pointers, so its growth does not move the records and the handles made from
    // their addresses stay good.
    module = modules_.back().get();
    module->name = LowerModuleName(name);
  }
  module->exports = std::move(exports);
  module->mapping = mapping;
  module->installed = true;
}

// Counts loads only, so a Linked library that was never loaded reports 0 although it is mapped.
int SystemModules::LoadCount(std::u16string_view name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Module* module = FindLocked(name);
  return module == nullptr ? 0 : module->loads;
}

// Leaves the load count alone: the handle it returns needs no matching Free and does not keep the
// library mapped.
HMODULE SystemModules::Find(std::u16string_view name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Module* module = FindLocked(name);
  if (module == nullptr || !module->Mapped()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(const_cast<Module*>(module));
}

HMODULE SystemModules::Load(std::u16string_view name) {
  std::lock_guard<std::mutex> lock(mutex_);
  Module* module = FindLocked(name);
  // A library already mapped stays loadable after the machine lost its file.
  if (module == nullptr || (!module->installed && !module->Mapped())) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // For an OnDemand library this count is what makes Mapped() true, so the first load maps it and
  // the matching last Free unmaps it.
  ++module->loads;
  return reinterpret_cast<HMODULE>(module);
}

bool SystemModules::Free(HMODULE handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  Module* module = FromHandleLocked(handle);
  if (module == nullptr || !module->Mapped()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // A Linked library may be freed with no loads outstanding; the count then stays at 0 and the
  // call still succeeds.
  if (module->loads > 0) --module->loads;
  return true;
}

bool SystemModules::IsMapped(HMODULE handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Module* module = FromHandleLocked(handle);
  return module != nullptr && module->Mapped();
}

// Does not ask whether the library is mapped and sets no error; GetProcAddress does both around
// this call.
FARPROC SystemModules::Export(HMODULE handle, std::string_view name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Module* module = FromHandleLocked(handle);
  if (module == nullptr) return nullptr;
  auto it = module->exports.find(name);
  return it == module->exports.end() ? nullptr : it->second;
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
  return Modules().Find(lpModuleName);
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
  // Caught here so that an empty name reports a bad parameter rather than a library that was not
  // found.
  if (lpLibFileName == nullptr || *lpLibFileName == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Modules().Load(lpLibFileName);
}

BOOL FreeLibrary(HMODULE hLibModule) { return Modules().Free(hLibModule) ? TRUE : FALSE; }

// The handle is judged before the name, so an unmapped library gives ERROR_MOD_NOT_FOUND whatever
// name is asked for. On success the last error is left as it was.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  auto& modules = Modules();
  if (!modules.IsMapped(hModule)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Exports by ordinal are not served.
  if (lpProcName == nullptr || reinterpret_cast<ULONG_PTR>(lpProcName) < 0x10000) {
    // A value below 0x10000 is an ordinal packed into the pointer, not an address, and must not be
    // read as text.
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  FARPROC address = modules.Export(hModule, lpProcName);
  if (address == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
  return address;
}
