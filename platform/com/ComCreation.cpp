// CoCreateInstance over the classes registered in HKEY_CLASSES_ROOT, and the task allocator.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/com/ComApartments.h"
#include "platform/com/ComServers.h"
#include "platform/com/TaskMemory.h"
#include "win/propidl.h"
#include "win/registry.h"
#include "win/text.h"

namespace {

// The InprocServer32 path of a class; nothing when the class is not registered in-process.
std::optional<std::u16string> InprocServerOf(REFCLSID clsid) {
  const std::u16string keyPath = u"CLSID\\{" + platform::GuidToText(clsid, true) + u"}\\InprocServer32";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  std::optional<std::u16string> path;
  if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::vector<BYTE> data(size);
    if (RegQueryValueExW(key, nullptr, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
      data.resize(std::min<std::size_t>(size, data.size()));
      path = platform::WideTextFromBytes(data);
    }
  }
  RegCloseKey(key);
  if (path && path->empty()) path.reset();
  return path;
}

}  // namespace

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  auto& machine = platform::Machine::Current();
  if (machine.Get<platform::ComApartments>().Depth() == 0) return CO_E_NOTINITIALIZED;
  if ((dwClsContext & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  // Made first, the servers have registered the platform's own classes.
  auto& servers = machine.Get<platform::ComServers>();
  const auto path = InprocServerOf(rclsid);
  if (!path) return REGDB_E_CLASSNOTREG;
  const auto module = servers.Find(*path);
  if (!module) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  if (std::none_of(module->classes.begin(), module->classes.end(),
                   [&](const CLSID& clsid) { return IsEqualGUID(clsid, rclsid); }))
    return CLASS_E_CLASSNOTAVAILABLE;
  if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
  return module->create(rclsid, riid, ppv);
}

LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb == 0 ? 1 : cb); }

void CoTaskMemFree(LPVOID pv) { std::free(pv); }

LPWSTR platform::TaskMemoryText(std::u16string_view text) {
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (copy == nullptr) return nullptr;
  std::copy(text.begin(), text.end(), copy);
  copy[text.size()] = 0;
  return copy;
}

HRESULT PropVariantClear(PROPVARIANT* pvar) {
  if (pvar == nullptr) return S_OK;
  if (pvar->vt == VT_LPWSTR) CoTaskMemFree(pvar->pwszVal);
  PropVariantInit(pvar);
  return S_OK;
}
