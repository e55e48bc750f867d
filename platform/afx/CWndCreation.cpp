#include "platform/afx/CWndCreation.h"

#include "win/kernel.h"

namespace {

// The calling thread's hook and the object waiting for its window; nested creations (a window
// made while another one is being made) each set their own object.
struct CreationState {
  HHOOK hook = nullptr;
  int depth = 0;
  CWnd* pending = nullptr;
};

CreationState& State() {
  thread_local CreationState state;
  return state;
}

}  // namespace

CWndCreation::CWndCreation(CWnd* wnd) : previous_(State().pending) {
  CreationState& state = State();
  if (state.depth++ == 0) state.hook = SetWindowsHookExW(WH_CBT, &CWndCreation::Hook, nullptr, GetCurrentThreadId());
  state.pending = wnd;
}

CWndCreation::~CWndCreation() {
  CreationState& state = State();
  state.pending = previous_;
  if (--state.depth == 0 && state.hook != nullptr) {
    UnhookWindowsHookEx(state.hook);
    state.hook = nullptr;
  }
}

void CWndCreation::TakeOver(CWnd* wnd, HWND hwnd) {
  wnd->Attach(hwnd);
  wnd->PreSubclassWindow();
  const auto old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (old != &AfxWndProc) wnd->m_pfnSuper = old;
}

LRESULT CWndCreation::Hook(int code, WPARAM wParam, LPARAM lParam) {
  CreationState& state = State();
  if (code == HCBT_CREATEWND && state.pending != nullptr) {
    CWnd* wnd = state.pending;
    state.pending = nullptr;
    TakeOver(wnd, reinterpret_cast<HWND>(wParam));
  }
  return CallNextHookEx(state.hook, code, wParam, lParam);
}
