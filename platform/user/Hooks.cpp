/*
 * Keeps a chain of hooks per thread and walks it one call at a time. Setting puts a hook at the
 * front; window creation calls the first WH_CBT hook, and later ones run when a hook passes its
 * own handle to CallNextHookEx. One mutex guards the chains and is released before a hook
 * procedure runs.
 */
#include "platform/user/Hooks.h"

#include <algorithm>

#include "win/errors.h"
#include "win/kernel.h"

namespace platform {

HHOOK Hooks::Set(int kind, HOOKPROC proc, DWORD threadId) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto handle = reinterpret_cast<HHOOK>(nextHandle_);
  // The first handle is 0x00040001 and the next 0x00040003.
  nextHandle_ += 2;
  auto& chain = chains_[threadId];
  chain.insert(chain.begin(), Entry{handle, kind, proc});
  return handle;
}

bool Hooks::Remove(HHOOK hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [thread, chain] : chains_) {
    const auto it = std::find_if(chain.begin(), chain.end(), [&](const Entry& e) { return e.handle == hook; });
    if (it == chain.end()) continue;
    chain.erase(it);
    return true;
  }
  return false;
}

HOOKPROC Hooks::Next(HHOOK hook, HHOOK& next) const {
  std::lock_guard<std::mutex> lock(mutex_);
  next = nullptr;
  for (const auto& [thread, chain] : chains_) {
    auto it = std::find_if(chain.begin(), chain.end(), [&](const Entry& e) { return e.handle == hook; });
    if (it == chain.end()) continue;
    const int kind = it->kind;
    // The search starts past the given hook and skips other kinds. A removed handle, like the end
    // of the chain, gives null, which CallNextHookEx turns into 0.
    it = std::find_if(it + 1, chain.end(), [&](const Entry& e) { return e.kind == kind; });
    if (it == chain.end()) return nullptr;
    next = it->handle;
    return it->proc;
  }
  return nullptr;
}

bool Hooks::RefuseCreation(HWND hwnd, CREATESTRUCTW& create) {
  HOOKPROC first = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = chains_.find(GetCurrentThreadId());
    if (found == chains_.end()) return false;
    const auto it = std::find_if(found->second.begin(), found->second.end(),
                                 [](const Entry& e) { return e.kind == WH_CBT; });
    if (it == found->second.end()) return false;
    // The procedure is copied out because a hook may call CallNextHookEx or unhook itself, and
    // both lock mutex_ again.
    first = it->proc;
  }
  CBT_CREATEWNDW notice{&create, HWND_TOP};
  // The first hook's answer is final; what later hooks return counts only if it passes that on.
  return first(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&notice)) != 0;
}

}  // namespace platform

namespace {
platform::Hooks& MachineHooks() { return platform::Machine::Current().Get<platform::Hooks>(); }
}  // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId) {
  (void)hmod;
  // Hooks are accepted for the calling thread alone; a thread id of 0 is refused.
  if (idHook != WH_CBT || lpfn == nullptr || dwThreadId != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return MachineHooks().Set(idHook, lpfn, dwThreadId);
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
  if (MachineHooks().Remove(hhk)) return TRUE;
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
  HHOOK next = nullptr;
  const HOOKPROC proc = MachineHooks().Next(hhk, next);
  return proc != nullptr ? proc(nCode, wParam, lParam) : 0;
}
