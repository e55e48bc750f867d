// Resource look-up and loading over the registered modules.
#include <optional>
#include <vector>

#include "platform/resources/ResourceLanguages.h"
#include "platform/resources/ResourceModules.h"
#include "win/errors.h"
#include "win/resources.h"

namespace {

// A null module stands for the program's executable.
HMODULE Resolve(HMODULE module) { return module != nullptr ? module : platform::MainModule(); }

// Any loaded module's entry is accepted, whatever module the caller names with it.
const platform::ResEntry* EntryOf(HRSRC resource) {
  auto* entry = reinterpret_cast<const platform::ResEntry*>(resource);
  // An HRSRC is the address of a registered entry. Holds must confirm it before anything is read
  // through it, since the module may have been unloaded since the look-up.
  if (entry == nullptr || !platform::ResourceModules::Instance().Holds(entry)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return entry;
}

}  // namespace

// The neutral language makes the search start from the thread's language. Note that type and name
// swap places between the two functions.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return FindResourceExW(module, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

// Both names are converted before the search, and each failure has its own error code. The
// language only sets the order of preference: an entry in some other language is still returned
// when none of the preferred ones exists.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  std::optional<platform::ResourceName> typeName = platform::ResourceName::FromPointer(type);
  std::optional<platform::ResourceName> resourceName = platform::ResourceName::FromPointer(name);
  if (!typeName) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (!resourceName) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const std::vector<LANGID> order =
      platform::Machine::Current().Get<platform::ResourceLanguages>().SearchOrder(language);
  platform::ResourceModules::Found found =
      platform::ResourceModules::Instance().Find(Resolve(module), *typeName, *resourceName, order);
  if (found.entry == nullptr) {
    SetLastError(found.error);
    return nullptr;
  }
  // The const is cast away only to fit the handle type; EntryOf puts it back.
  return reinterpret_cast<HRSRC>(const_cast<platform::ResEntry*>(found.entry));
}

BOOL EnumResourceLanguagesW(HMODULE module, LPCWSTR type, LPCWSTR name, ENUMRESLANGPROCW proc, LONG_PTR param) {
  const std::optional<platform::ResourceName> typeName = platform::ResourceName::FromPointer(type);
  const std::optional<platform::ResourceName> resourceName = platform::ResourceName::FromPointer(name);
  if (!typeName || !resourceName || proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool any = false;
  // Entries returns a copy and has released its lock by the time `proc` runs, so the callback may
  // itself call the resource functions.
  for (const platform::ResEntry& entry : platform::ResourceModules::Instance().Entries(Resolve(module))) {
    if (!(entry.type == *typeName) || !(entry.name == *resourceName)) continue;
    any = true;
    if (!proc(module, type, name, entry.language, param)) return TRUE;
  }
  if (!any) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}

// Gives the address of the resource's own bytes, with no copy made, so they must not be written to
// or used after the module unloads. The module argument plays no part.
HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  const platform::ResEntry* entry = EntryOf(resource);
  return entry != nullptr ? const_cast<BYTE*>(entry->data.data()) : nullptr;
}

// LoadResource already returned the data's address, and its null on failure passes through
// unchanged.
LPVOID LockResource(HGLOBAL data) { return data; }

// A result of 0 means either an empty resource or a failed look-up; only the latter sets the last
// error.
DWORD SizeofResource(HMODULE, HRSRC resource) {
  const platform::ResEntry* entry = EntryOf(resource);
  return entry != nullptr ? static_cast<DWORD>(entry->data.size()) : 0;
}

// LoadResource allocates nothing, so there is nothing to release; FALSE is this function's success
// value.
BOOL FreeResource(HGLOBAL) { return FALSE; }
