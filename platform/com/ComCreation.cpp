// CoCreateInstance over the classes registered in HKEY_CLASSES_ROOT, and the task allocator.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/com/ClassObjects.h"
#include "platform/com/ComApartments.h"
#include "platform/com/ComServers.h"
#include "platform/com/TaskMemory.h"
#include "win/process.h"
#include "win/propidl.h"
#include "win/registry.h"
#include "win/text.h"

namespace {

// The default value of a class's InprocServer32 or LocalServer32 key; nothing when the class is
// not registered so.
std::optional<std::u16string> ServerOf(REFCLSID clsid, std::u16string_view kind) {
  const std::u16string keyPath = u"CLSID\\{" + platform::GuidToText(clsid, true) + u"}\\" + std::u16string(kind);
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

HRESULT CreateInProcess(platform::Machine& machine, REFCLSID rclsid, const std::u16string& path, REFIID riid,
                        LPVOID* ppv) {
  const auto module = machine.Get<platform::ComServers>().Find(path);
  if (!module) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  if (std::none_of(module->classes.begin(), module->classes.end(),
                   [&](const CLSID& clsid) { return IsEqualGUID(clsid, rclsid); }))
    return CLASS_E_CLASSNOTAVAILABLE;
  return module->create(rclsid, riid, ppv);
}

// Starts the program LocalServer32 names, which registers its class objects while it starts.
bool StartLocalServer(REFCLSID clsid) {
  const auto server = ServerOf(clsid, u"LocalServer32");
  if (!server) return false;
  std::u16string line = *server + u" -Embedding";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return true;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

HRESULT CreateFromLocalServer(platform::Machine& machine, REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  auto& registered = machine.Get<platform::ClassObjects>();
  IUnknown* classObject = registered.Find(rclsid);
  if (classObject == nullptr) {
    if (!StartLocalServer(rclsid)) return REGDB_E_CLASSNOTREG;
    classObject = registered.Find(rclsid);
    if (classObject == nullptr) return CO_E_SERVER_EXEC_FAILURE;
  }
  IClassFactory* factory = nullptr;
  HRESULT hr = classObject->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory));
  classObject->Release();
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(nullptr, riid, ppv);
  factory->Release();
  return hr;
}

}  // namespace

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  auto& machine = platform::Machine::Current();
  if (machine.Get<platform::ComApartments>().Depth() == 0) return CO_E_NOTINITIALIZED;
  // Made first, the servers have registered the platform's own classes.
  machine.Get<platform::ComServers>();
  if ((dwClsContext & CLSCTX_INPROC_SERVER) != 0) {
    if (const auto path = ServerOf(rclsid, u"InprocServer32")) {
      if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
      return CreateInProcess(machine, rclsid, *path, riid, ppv);
    }
  }
  if ((dwClsContext & CLSCTX_LOCAL_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
  return CreateFromLocalServer(machine, rclsid, riid, ppv);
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
