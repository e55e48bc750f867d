/*
 * Feeds mouse messages to a tooltip control that a thread makes on first need and reuses, with at
 * most one tool registered in it. RelayToToolTip first ensures the tip exists, then moves the tool
 * to the child the message reached, then relays, because the tip can match a message only to a
 * tool it already knows. The state is thread local, so DropToolTip has to run on the thread that
 * relayed.
 */
#include "platform/afx/ToolTipRelay.h"

#include "win/commctrl.h"

namespace afx {
namespace {

struct ThreadTip {
  HWND tip = nullptr;
  HWND parent = nullptr;  // the window the tool belongs to
  HWND tool = nullptr;
};

ThreadTip& Current() {
  thread_local ThreadTip current;
  return current;
}

TTTOOLINFOW ToolInfo(HWND parent, HWND tool) {
  TTTOOLINFOW info{};
  info.cbSize = sizeof(info);
  // The flag makes the child's handle in uId the tool's identity, so a deletion must name the same
  // parent and child as the addition.
  info.uFlags = TTF_IDISHWND;
  info.hwnd = parent;
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = LPSTR_TEXTCALLBACKW;
  return info;
}

void SetTool(ThreadTip& state, HWND parent, HWND tool) {
  if (state.parent == parent && state.tool == tool) return;
  if (state.tool != nullptr) {
    TTTOOLINFOW old = ToolInfo(state.parent, state.tool);
    SendMessageW(state.tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&old));
  }
  state.parent = parent;
  state.tool = tool;
  if (tool != nullptr) {
    TTTOOLINFOW info = ToolInfo(parent, tool);
    SendMessageW(state.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

// The thread's tip, made (with its class) when first needed or after its owner went.
HWND Tip(ThreadTip& state, HWND parent) {
  if (IsWindow(state.tip)) return state.tip;
  const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  InitCommonControlsEx(&init);
  // The old tip's tool went with it; a remembered pair would make SetTool return early and leave
  // the new tip without a tool.
  state = ThreadTip{};
  state.tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                              0, 0, GetAncestor(parent, GA_ROOT), nullptr, nullptr, nullptr);
  return state.tip;
}

// The child of `parent` that holds `hwnd`; null for `parent` itself or a window outside it.
HWND ChildHolding(HWND parent, HWND hwnd) {
  while (hwnd != nullptr && GetParent(hwnd) != parent) hwnd = GetParent(hwnd);
  return hwnd != nullptr && IsWindowVisible(hwnd) ? hwnd : nullptr;
}

}  // namespace

void RelayToToolTip(HWND parent, const MSG& msg) {
  if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) return;
  ThreadTip& state = Current();
  const HWND tip = Tip(state, parent);
  if (tip == nullptr) return;
  SetTool(state, parent, ChildHolding(parent, msg.hwnd));
  SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void DropToolTip(HWND parent) {
  ThreadTip& state = Current();
  // A tip now serving another parent is left alone.
  if (!IsWindow(state.tip) || state.parent != parent) return;
  SetTool(state, nullptr, nullptr);
  SendMessageW(state.tip, TTM_POP, 0, 0);
}

}  // namespace afx
