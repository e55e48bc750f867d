/*
 * Keeps caret state in a map keyed by thread id, guarded by one mutex, and offers it through the
 * Win32 caret functions at the end. Create must come first on a thread; showing, moving, reading
 * and destroying then look up the calling thread's entry and fail with ERROR_ACCESS_DENIED when
 * there is none. The hide count is the stored truth, and Of turns it into the visible flag when
 * asked.
 */
#include "platform/user/Carets.h"

#include "win/errors.h"
#include "win/kernel.h"

namespace platform {

namespace {
Carets& TheCarets() { return Machine::Current().Get<Carets>(); }
}  // namespace

std::optional<CaretRecord> Carets::Of(HWND owner) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [thread, caret] : byThread_)
    if (caret.record.owner == owner) {
      CaretRecord record = caret.record;
      record.visible = caret.hidden == 0;
      return record;
    }
  return std::nullopt;
}

BOOL Carets::Create(HWND window, int width, int height) {
  if (IsWindow(window) == FALSE) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const DWORD thread = GetCurrentThreadId();
  if (GetWindowThreadProcessId(window, nullptr) != thread) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  Caret caret;
  caret.record.owner = window;
  // Zero or negative sizes fall back to the window border metrics.
  caret.record.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  caret.record.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces the thread's earlier caret, so the hide count is back at 1 and the position at 0,0.
  byThread_[thread] = caret;
  return TRUE;
}

BOOL Carets::Destroy() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (byThread_.erase(GetCurrentThreadId()) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

void Carets::Forget(HWND window) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Matches by owner, not by calling thread, and finding nothing is no error.
  std::erase_if(byThread_, [window](const auto& entry) { return entry.second.record.owner == window; });
}

BOOL Carets::Show(HWND window, bool show) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = byThread_.find(GetCurrentThreadId());
  // A null window stands for whatever caret the thread has; otherwise the owner must match.
  if (it == byThread_.end() || (window != nullptr && it->second.record.owner != window)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  int& hidden = it->second.hidden;
  if (show) {
    // Hides add up but shows do not: from 1, two shows leave 0 and one hide makes 1, hidden again.
    // Two hides from 0 need two shows.
    if (hidden > 0) --hidden;
  } else {
    ++hidden;
  }
  return TRUE;
}

BOOL Carets::SetPosition(int x, int y) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = byThread_.find(GetCurrentThreadId());
  if (it == byThread_.end()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  it->second.record.position = POINT{x, y};
  return TRUE;
}

BOOL Carets::GetPosition(POINT* point) const {
  if (point == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = byThread_.find(GetCurrentThreadId());
  if (it == byThread_.end()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  *point = it->second.record.position;
  return TRUE;
}

}  // namespace platform

BOOL CreateCaret(HWND hWnd, HBITMAP, int nWidth, int nHeight) {
  return platform::TheCarets().Create(hWnd, nWidth, nHeight);
}
BOOL DestroyCaret() { return platform::TheCarets().Destroy(); }
BOOL ShowCaret(HWND hWnd) { return platform::TheCarets().Show(hWnd, true); }
BOOL HideCaret(HWND hWnd) { return platform::TheCarets().Show(hWnd, false); }
BOOL SetCaretPos(int X, int Y) { return platform::TheCarets().SetPosition(X, Y); }
BOOL GetCaretPos(LPPOINT lpPoint) { return platform::TheCarets().GetPosition(lpPoint); }
