// What a window holds (its long values, text and class) and how windows are found.
#include <algorithm>
#include <cstring>

#include "platform/user/Messaging.h"
#include "platform/user/WindowManager.h"
#include "win/byteorder.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/text.h"

using platform::Window;
using platform::WindowClasses;
using platform::WindowManager;

namespace {

// The extra bytes at `index` as a value of `size` bytes, little-endian; false when they lie
// outside the window's extra bytes.
bool ExtraBytesFit(const Window& window, int index, std::size_t size) {
  // The sign test comes first because a negative index cast to size_t would become huge. With 8
  // extra bytes, index 4 and size 4 fit (4 + 4 = 8), while index 4 and size 8 do not (12 > 8).
  return index >= 0 && static_cast<std::size_t>(index) + size <= window.extraBytes.size();
}

// Does no range check of its own: callers must have passed ExtraBytesFit with the same index and
// size.
LONG_PTR ReadExtra(const Window& window, int index, std::size_t size) {
  const auto value = platform::GetLittleEndian<ULONG_PTR>(&window.extraBytes[static_cast<std::size_t>(index)], size);
  // Narrow values are sign-extended, so four bytes of 0xFF read back as -1 and not as 4294967295
  // where LONG_PTR is 64 bits wide.
  if (size < sizeof(LONG_PTR)) return static_cast<LONG>(static_cast<DWORD>(value));
  return static_cast<LONG_PTR>(value);
}

// Needs the same earlier range check as ReadExtra, and the same size if the value is to read back
// unchanged.
void WriteExtra(Window& window, int index, std::size_t size, LONG_PTR value) {
  platform::PutLittleEndian(&window.extraBytes[static_cast<std::size_t>(index)], value, size);
}

// The long value at `index`, read or (with `write`) replaced; `size` is the width of the value
// for extra bytes. Returns the previous value; 0 with the last error set on failure.
LONG_PTR WindowLong(HWND hwnd, int index, std::size_t size, const LONG_PTR* write) {
  auto& manager = WindowManager::Current();
  const DWORD process = manager.GetProcesses().CurrentId();
  const auto locked = manager.Lock();
  auto window = manager.FindOrFail(locked, hwnd);
  if (!window) return 0;
  // The desktop's values can be read by anyone; a write is refused here, before any field is
  // reached.
  if (write != nullptr && hwnd == manager.Desktop()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  // Serves fields of different types: the old value is widened for the caller and the new one is
  // cast to the field's own type. Without `write` it is a plain read.
  auto exchange = [write](auto& field) {
    const LONG_PTR old = static_cast<LONG_PTR>(field);
    if (write != nullptr) field = static_cast<std::remove_reference_t<decltype(field)>>(*write);
    return old;
  };
  // The named indexes are negative and pick a field; any other index falls through and is taken as
  // an offset into the extra bytes.
  switch (index) {
    case GWLP_WNDPROC: {
      // Another program may read the window procedure but not replace it.
      if (write != nullptr && window->processId != process) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
      }
      const LONG_PTR old = reinterpret_cast<LONG_PTR>(window->proc);
      if (write != nullptr) window->proc = reinterpret_cast<WNDPROC>(*write);
      return old;
    }
    case GWLP_HINSTANCE: {
      const LONG_PTR old = reinterpret_cast<LONG_PTR>(window->instance);
      if (write != nullptr) window->instance = reinterpret_cast<HINSTANCE>(*write);
      return old;
    }
    case GWLP_HWNDPARENT: {
      // One index serves two relations: a child reports its parent, other windows their owner. A
      // write alters only the owner, and climbs to the top-level window first, so passing a button
      // inside a dialog makes the dialog the owner. A handle that is not in the table leaves the
      // window without an owner.
      const HWND relative = window->IsChild() ? window->parent : window->owner;
      if (write != nullptr && !window->IsChild())
        window->owner = manager.TopLevelOf(locked, reinterpret_cast<HWND>(*write));
      return reinterpret_cast<LONG_PTR>(relative);
    }
    case GWLP_ID:
      return exchange(window->id);
    case GWL_STYLE:
      return exchange(window->style);
    case GWL_EXSTYLE:
      return exchange(window->exStyle);
    case GWLP_USERDATA:
      return exchange(window->userData);
    default:
      break;
  }
  // Negative indexes that match no case also end here and fail with ERROR_INVALID_INDEX.
  if (!ExtraBytesFit(*window, index, size)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // The old value must be read before the write overwrites the same bytes.
  const LONG_PTR old = ReadExtra(*window, index, size);
  if (write != nullptr) WriteExtra(*window, index, size, *write);
  return old;
}

// Whether a window's text matches a search title: null matches every window.
bool TitleMatches(const Window& window, LPCWSTR title) {
  // Compares the whole title without regard to case, so "notes" finds "Notes" but not "Notes -
  // draft". It uses the stored text and sends no message, which lets FindWindowExW call it while
  // holding the lock.
  return title == nullptr || lstrcmpiW(window.text.c_str(), title) == 0;
}

// Null matches every class; otherwise the argument may be a name or an atom.
bool ClassMatches(const Window& window, LPCWSTR className) {
  return className == nullptr || WindowClasses::Names(*window.windowClass, className);
}

// Lists each child directly before its own descendants: if A holds B and C, and B holds D, the
// result for A is B, D, C. The parent itself is left out, and an unknown parent gives an empty
// list.
std::vector<HWND> Descendants(const WindowManager& manager, const WindowManager::Locked& locked, HWND parent) {
  std::vector<HWND> result;
  auto window = manager.Find(locked, parent);
  if (!window) return result;
  for (HWND child : window->children) {
    result.push_back(child);
    auto below = Descendants(manager, locked, child);
    result.insert(result.end(), below.begin(), below.end());
  }
  return result;
}

// Works on a copied list of handles and must be called without the manager's lock, because the
// callback is program code that may create, destroy or query windows.
BOOL Enumerate(const std::vector<HWND>& windows, WNDENUMPROC proc, LPARAM lParam) {
  if (proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // An earlier callback may have destroyed a window further down the list, so each handle is
  // checked again just before its turn. A callback that returns FALSE ends the walk and makes the
  // whole call return FALSE; an empty list returns TRUE.
  for (HWND hwnd : windows)
    if (IsWindow(hwnd) && proc(hwnd, lParam) == FALSE) return FALSE;
  return TRUE;
}

// Decides whether the text functions below ask the window by message or read its stored text.
// `found` tells a foreign window from a missing one, for which FindOrFail has already set the last
// error. The lock is released on return, so the window may be gone by the time the caller acts.
bool OwnProcess(WindowManager& manager, HWND hwnd, bool& found) {
  const DWORD process = manager.GetProcesses().CurrentId();
  const auto locked = manager.Lock();
  auto window = manager.FindOrFail(locked, hwnd);
  found = window != nullptr;
  // A window with thread id 0 counts as not our own, since there is no thread to answer a message.
  return found && window->processId == process && window->threadId != 0;
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) { return WindowLong(hWnd, nIndex, sizeof(LONG_PTR), nullptr); }
LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  return WindowLong(hWnd, nIndex, sizeof(LONG_PTR), &dwNewLong);
}
// The width matters only for extra bytes: this reads four of them, where GetWindowLongPtrW reads
// sizeof(LONG_PTR). Named values are read in full and then cut to a LONG.
LONG GetWindowLongW(HWND hWnd, int nIndex) {
  return static_cast<LONG>(WindowLong(hWnd, nIndex, sizeof(LONG), nullptr));
}
LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
  // Widening keeps the sign, so -1 is still -1 when it is stored in a pointer-sized field.
  const LONG_PTR value = dwNewLong;
  return static_cast<LONG>(WindowLong(hWnd, nIndex, sizeof(LONG), &value));
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  // Ends the string before anything can fail, so the caller gets an empty text when the window is
  // missing.
  lpString[0] = 0;
  auto& manager = WindowManager::Current();
  bool found = false;
  // A window of the calling program is asked with WM_GETTEXT, so its procedure can supply text of
  // its own. For another program's window the stored text is copied instead, and the caller never
  // waits for that program.
  if (OwnProcess(manager, hWnd, found))
    return static_cast<int>(platform::SendToWindow(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                                   reinterpret_cast<LPARAM>(lpString)));
  if (!found) return 0;
  int count = 0;
  manager.WithWindow(hWnd, [&](Window& window) { count = platform::CopyCut(window.text, lpString, static_cast<std::size_t>(nMaxCount)); });
  return count;
}

int GetWindowTextLengthW(HWND hWnd) {
  auto& manager = WindowManager::Current();
  bool found = false;
  // Makes the same choice as GetWindowTextW, so that length and text come from the same source.
  if (OwnProcess(manager, hWnd, found)) return static_cast<int>(platform::SendToWindow(hWnd, WM_GETTEXTLENGTH, 0, 0));
  if (!found) return 0;
  int length = 0;
  manager.WithWindow(hWnd, [&](Window& window) { length = static_cast<int>(window.text.size()); });
  return length;
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Unlike reading, setting the text sends a message even to another program's window. A zero
  // answer from its procedure is reported as FALSE.
  return platform::SendToWindow(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) != 0 ? TRUE : FALSE;
}

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  if (lpClassName == nullptr || nMaxCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int count = 0;
  WindowManager::Current().WithWindow(hWnd, [&](Window& window) {
    count = platform::CopyCut(window.windowClass->name, lpClassName, static_cast<std::size_t>(nMaxCount));
  });
  return count;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  DWORD thread = 0;
  // Both ids are taken in one visit to the window, so they belong together. If the window is not
  // found, the thread stays 0 and the caller's process id is left untouched.
  WindowManager::Current().WithWindow(hWnd, [&](Window& window) {
    if (lpdwProcessId != nullptr) *lpdwProcessId = window.processId;
    thread = window.threadId;
  });
  return thread;
}

HWND GetDesktopWindow() {
  auto& manager = WindowManager::Current();
  return manager.Desktop();
}

HWND GetParent(HWND hWnd) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  auto window = manager.FindOrFail(locked, hWnd);
  if (!window) return nullptr;
  if (window->IsChild()) return window->parent;
  // An owner counts as the parent only for WS_POPUP windows. An owned window without that style
  // gives null here, although GetWindow with GW_OWNER still returns its owner.
  return (window->style & WS_POPUP) != 0 ? window->owner : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT gaFlags) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  auto window = manager.FindOrFail(locked, hwnd);
  if (!window || hwnd == manager.Desktop()) return nullptr;
  switch (gaFlags) {
    case GA_PARENT:
      // For a top-level window this is the desktop, which GetParent does not report.
      return window->parent;
    case GA_ROOT:
      return manager.TopLevelOf(locked, hwnd);
    case GA_ROOTOWNER: {
      HWND root = manager.TopLevelOf(locked, hwnd);
      // Climbs from owner to owner until a window has none. For a button in dialog D owned by main
      // window M, the root is D and the result is M.
      for (auto w = manager.Find(locked, root); w && w->owner != nullptr; w = manager.Find(locked, w->owner))
        root = w->owner;
      return root;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  auto window = manager.FindOrFail(locked, hWnd);
  if (!window) return nullptr;
  // Children and owner are answered before the parent lookup, so these two commands also work on
  // the desktop, which has no parent.
  if (uCmd == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  if (uCmd == GW_OWNER) return window->owner;
  auto parent = manager.Find(locked, window->parent);
  if (!parent) return nullptr;
  // Siblings are kept in stacking order with the front window first, so "next" means further back
  // and "previous" means nearer the front.
  const auto& siblings = parent->children;
  const auto at = std::find(siblings.begin(), siblings.end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return (at == siblings.end() || at + 1 == siblings.end()) ? nullptr : *(at + 1);
    case GW_HWNDPREV:
      return (at == siblings.begin() || at == siblings.end()) ? nullptr : *(at - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

// Null stands for the desktop and so gives the frontmost top-level window.
HWND GetTopWindow(HWND hWnd) { return GetWindow(hWnd != nullptr ? hWnd : GetDesktopWindow(), GW_CHILD); }

BOOL IsChild(HWND hWndParent, HWND hWnd) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  // Climbs while the windows are children, so the search stops at the top-level window: its owner
  // and the desktop are not treated as parents, and no window is its own child.
  for (auto window = manager.Find(locked, hWnd); window && window->IsChild();
       window = manager.Find(locked, window->parent))
    if (window->parent == hWndParent) return TRUE;
  return FALSE;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  auto dialog = manager.FindOrFail(locked, hDlg);
  if (!dialog) return nullptr;
  // Looks at direct children only, not at controls nested deeper. If two share an id, the one
  // earlier in stacking order is returned.
  for (HWND child : dialog->children)
    if (auto w = manager.Find(locked, child); w && static_cast<int>(w->id) == nIDDlgItem) return child;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  int id = 0;
  WindowManager::Current().WithWindow(hWnd, [&](Window& window) { id = static_cast<int>(window.id); });
  return id;
}

// Searches one level of children, or the top-level windows when the parent is null. Passing the
// last result back as `hWndChildAfter` continues from there, so repeated calls walk through the
// matches. Running out of matches returns null without setting the last error here.
HWND FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  auto parent = manager.FindOrFail(locked, hWndParent != nullptr ? hWndParent : manager.Desktop());
  if (!parent) return nullptr;
  const auto& children = parent->children;
  auto from = children.begin();
  if (hWndChildAfter != nullptr) {
    from = std::find(children.begin(), children.end(), hWndChildAfter);
    // The starting window must be a direct child of the searched parent; one from elsewhere is an
    // error and not a restart from the front.
    if (from == children.end()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    ++from;
  }
  for (auto it = from; it != children.end(); ++it) {
    auto window = manager.Find(locked, *it);
    // Windows already being destroyed are skipped, although IsWindow still accepts their handles.
    if (window && !window->destroying && ClassMatches(*window, lpszClass) && TitleMatches(*window, lpszWindow))
      return *it;
  }
  return nullptr;
}

HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  return FindWindowExW(nullptr, nullptr, lpClassName, lpWindowName);
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  auto& manager = WindowManager::Current();
  std::vector<HWND> windows;
  {
    // TopLevel returns the live list, so it is copied under the lock; the inner scope then
    // releases the lock before any callback runs.
    const auto locked = manager.Lock();
    windows = manager.TopLevel(locked);
  }
  return Enumerate(windows, lpEnumFunc, lParam);
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  auto& manager = WindowManager::Current();
  std::vector<HWND> windows;
  {
    const auto locked = manager.Lock();
    // With a null parent the walk starts at the desktop and so lists windows of every depth, not
    // only the top-level ones.
    windows = Descendants(manager, locked, hWndParent != nullptr ? hWndParent : manager.Desktop());
  }
  return Enumerate(windows, lpEnumFunc, lParam);
}
