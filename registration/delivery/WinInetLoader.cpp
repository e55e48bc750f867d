/*
 * Fills one process-wide table of WinINet functions and publishes it through an atomic flag.
 * Constructing a loader does the binding; the objects hold no state of their own. Callers check
 * Loaded() and then go through Functions().
 */
#include "registration/delivery/WinInetLoader.h"

#include <atomic>
#include <mutex>

#include "win/libloader.h"

namespace {

// The process-wide binding: written under the mutex, published by the flag.
std::mutex g_bindingMutex;
// Stored with release after the table is written and read with acquire, so a thread that sees true
// also sees the filled pointers.
std::atomic<bool> g_loaded{false};
WinInetEntryPoints g_functions;

template <class F>
bool Bind(HMODULE module, const char* name, F& slot) {
  // The slot is written even when the lookup fails, so a partly filled table can exist while the
  // flag stays false.
  slot = reinterpret_cast<F>(GetProcAddress(module, name));
  return slot != nullptr;
}

}  // namespace

WinInetLoader::WinInetLoader() {
  if (g_loaded.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(g_bindingMutex);
  // Another thread may have finished binding while this one waited for the mutex. Relaxed order is
  // enough here because the lock already orders the two.
  if (g_loaded.load(std::memory_order_relaxed)) return;
  const HMODULE module = LoadLibraryW(u"wininet");
  if (module == nullptr) return;
  WinInetEntryPoints& f = g_functions;
  const bool all = Bind(module, "InternetAttemptConnect", f.InternetAttemptConnect) &&
                   Bind(module, "InternetCloseHandle", f.InternetCloseHandle) &&
                   Bind(module, "InternetReadFile", f.InternetReadFile) &&
                   Bind(module, "InternetOpenUrlW", f.InternetOpenUrlW) &&
                   Bind(module, "InternetGetConnectedState", f.InternetGetConnectedState) &&
                   Bind(module, "InternetSetOptionW", f.InternetSetOptionW) &&
                   Bind(module, "InternetQueryOptionW", f.InternetQueryOptionW) &&
                   Bind(module, "InternetOpenW", f.InternetOpenW) &&
                   Bind(module, "InternetSetStatusCallback", f.InternetSetStatusCallback) &&
                   Bind(module, "HttpQueryInfoW", f.HttpQueryInfoW) &&
                   Bind(module, "InternetConnectW", f.InternetConnectW) &&
                   Bind(module, "HttpOpenRequestW", f.HttpOpenRequestW) &&
                   Bind(module, "HttpSendRequestW", f.HttpSendRequestW) &&
                   Bind(module, "InternetGoOnline", f.InternetGoOnline) &&
                   Bind(module, "InternetErrorDlg", f.InternetErrorDlg) &&
                   Bind(module, "InternetCrackUrlW", f.InternetCrackUrlW);
  // False when any lookup failed, which lets the next construction try again from the start.
  g_loaded.store(all, std::memory_order_release);
}

bool WinInetLoader::Loaded() { return g_loaded.load(std::memory_order_acquire); }

const WinInetEntryPoints& WinInetLoader::Functions() { return g_functions; }

void WinInetLoader::ForgetBinding() {
  std::lock_guard<std::mutex> lock(g_bindingMutex);
  // The flag is cleared before the table, so new callers are turned away first. References from
  // Functions() stay valid but now show null entries.
  g_loaded.store(false, std::memory_order_release);
  g_functions = WinInetEntryPoints{};
}
