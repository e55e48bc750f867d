/*
 * Connects system windows to CWnd objects and routes their messages. AfxWndProc finds the object
 * for a handle in the thread's handle map and calls WindowProc; OnWndMsg then offers command,
 * notification, owner-draw and colour messages to the child control first and searches the message
 * maps. What stays unhandled goes to DefWindowProc, which calls the procedure the window had
 * before subclassing, if there was one. Attach and Detach keep m_hWnd and the map in step, and
 * WM_NCDESTROY ends the link. The remaining members mostly pass m_hWnd to the system call of the
 * same name.
 */
#include "afx/CWnd.h"

#include "afx/CWinApp.h"
#include "platform/afx/CWndCreation.h"
#include "platform/afx/HandleMap.h"
#include "platform/afx/ToolTipRelay.h"

using afx::CurrentMessage;
using afx::HandleMap;

// These hold the special insert-after values, not real windows, so that SetWindowPos can take them
// as CWnd pointers.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

// Hands a message to a window's object with the message recorded for Default; WM_NCDESTROY
// lets the window go from its object afterwards.
LRESULT CallObject(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CurrentMessage& current = CurrentMessage::OfThread();
  // A handler may send messages that come back through here. Restoring the saved record lets the
  // outer handler's Default still act on its own message.
  const CurrentMessage saved = current;
  current = {message, wParam, lParam};
  const LRESULT result = wnd->WindowProc(message, wParam, lParam);
  current = saved;
  return result;
}

// The seven WM_CTLCOLOR messages have consecutive numbers, so a range test covers them.
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

}  // namespace

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  if (wnd == nullptr) return DefWindowProcW(hWnd, message, wParam, lParam);
  const LRESULT result = CallObject(wnd, message, wParam, lParam);
  // The second lookup skips the cleanup if a handler has already detached or deleted the object.
  // Only the pointer is compared, so a deleted object isn't touched.
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == wnd) {
    // Give the window its own procedure back, so late messages do not look for the object.
    if (wnd->m_pfnSuper != nullptr &&
        GetWindowLongPtrW(hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&AfxWndProc))
      SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wnd->m_pfnSuper));
    wnd->Detach();
    wnd->m_pfnSuper = nullptr;
    // Comes last because an override may delete the object; wnd isn't used after it.
    wnd->PostNcDestroy();
  }
  return result;
}

CWnd::~CWnd() {
  // Destroying the window normally detaches the object through WM_NCDESTROY; the next line covers
  // the case where it didn't. The derived part is already gone here, so a class whose own handlers
  // must see the destruction has to destroy the window earlier.
  if (m_bAttached && m_hWnd != nullptr) DestroyWindow();
  if (m_bAttached) Detach();
}

BOOL CWnd::EnableToolTips(BOOL bEnable) {
  m_bToolTips = bEnable != FALSE;
  if (!m_bToolTips) afx::DropToolTip(m_hWnd);
  return TRUE;
}

// The result may be a temporary object that DeleteTempMap drops later. Use FromHandlePermanent to
// find only objects that were attached to their window.
CWnd* CWnd::FromHandle(HWND hWnd) { return HandleMap::OfThread().Find(hWnd); }
CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return hWnd == nullptr ? nullptr : HandleMap::OfThread().Permanent(hWnd); }
void CWnd::DeleteTempMap() { HandleMap::OfThread().DropTemporary(); }

BOOL CWnd::Attach(HWND hWnd) {
  // An object has at most one window and a window at most one attached object; a second link would
  // leave the map and m_hWnd in disagreement.
  if (hWnd == nullptr || m_hWnd != nullptr || FromHandlePermanent(hWnd) != nullptr) return FALSE;
  HandleMap::OfThread().Add(hWnd, this);
  m_hWnd = hWnd;
  m_bAttached = true;
  return TRUE;
}

HWND CWnd::Detach() {
  const HWND hWnd = m_hWnd;
  // An object can hold a handle without being attached, and then has no map entry to remove.
  if (hWnd != nullptr && m_bAttached) HandleMap::OfThread().Remove(hWnd);
  m_hWnd = nullptr;
  m_bAttached = false;
  return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // Attached before the procedure is replaced, so that the first message to reach AfxWndProc finds
  // the object. PreSubclassWindow thus runs with m_hWnd set but the old procedure still in place.
  if (!IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  const auto old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (old == nullptr) {  // another program's window
    Detach();
    return FALSE;
  }
  // If the window already used AfxWndProc, storing it as the old procedure would make
  // DefWindowProc call back into AfxWndProc without end.
  if (old != &AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (pParent == nullptr) return FALSE;
  return SubclassWindow(::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)));
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  // The old procedure goes back before Detach, which clears m_hWnd. The window itself lives on,
  // and its handle is returned.
  if (m_pfnSuper != nullptr) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // Edges become a position and a size: left 10, top 20, right 110, bottom 70 gives a 100 by 50
  // window at (10, 20). For a child window the system takes the menu argument as the control id.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd != nullptr) return FALSE;
  if (lpszClassName == nullptr) lpszClassName = AfxRegisterWndClass(CS_DBLCLKS);
  HWND hwnd = nullptr;
  {
    // Messages arrive before CreateWindowExW returns, so the object is announced beforehand. The
    // block ends the announcement right after the call.
    CWndCreation creation(this);
    hwnd = CreateWindowExW(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent,
                           nIDorHMenu, AfxGetInstanceHandle(), lpParam);
  }
  // m_hWnd isn't assigned here: success also requires that the object was attached while the
  // window was being created.
  return hwnd != nullptr && m_hWnd == hwnd;
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // m_hWnd is cleared when WM_NCDESTROY reaches AfxWndProc, not here.
  return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // OnCommand drops the handler's own result, so a handled command answers 1. An unhandled one
  // returns FALSE and goes on to DefWindowProc.
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    return header != nullptr && header->hwndFrom != nullptr && OnNotify(wParam, lParam, pResult);
  }
  if (message == WM_DRAWITEM) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // For a menu item hwndItem is a menu handle, not a window, so there is no control to ask.
    if (item != nullptr && item->CtlType != ODT_MENU && ReflectLastMsg(item->hwndItem, message, wParam, lParam, pResult))
      return TRUE;
  }
  // The control may choose its own colours first. After that one WM_CTLCOLOR entry serves all
  // kinds; the real message is still passed on, so CtlColorKind can tell them apart.
  if (IsCtlColor(message)) {
    if (ReflectLastMsg(reinterpret_cast<HWND>(lParam), message, wParam, lParam, pResult)) return TRUE;
    return DispatchToMap(WM_CTLCOLOR, 0, 0, message, wParam, lParam, pResult);
  }
  return DispatchToMap(message, 0, 0, message, wParam, lParam, pResult);
}

BOOL CWnd::DispatchToMap(UINT entryMessage, UINT code, UINT id, UINT message, WPARAM wParam, LPARAM lParam,
                         LRESULT* pResult) {
  // Searches from the most derived map towards the base, so a derived class's entry hides a base
  // entry for the same message.
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn != nullptr; ++entry) {
      // An entry covers a range of ids: 100 to 105 takes 103. The first match settles the matter;
      // if its handler returns false, the message counts as unhandled and base maps aren't tried.
      if (entry->nMessage == entryMessage && entry->nCode == code && id >= entry->nID && id <= entry->nLastID)
        return entry->pfn(this, message, wParam, lParam, pResult) ? TRUE : FALSE;
    }
  }
  return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != nullptr) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Repeats the message as it was recorded by CallObject, so changes a handler makes to its own
// parameters have no effect here.
LRESULT CWnd::Default() {
  const CurrentMessage& current = CurrentMessage::OfThread();
  return DefWindowProc(current.message, current.wParam, current.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(MSG* pMsg) {
  // Starts at the window the message is for and climbs through its parents; the first object to
  // return TRUE consumes the message, and PumpMessage then doesn't dispatch it.
  for (HWND hwnd = pMsg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (wnd != nullptr && wnd->m_bToolTips) afx::RelayToToolTip(wnd->m_hWnd, *pMsg);
    if (wnd != nullptr && wnd->PreTranslateMessage(pMsg)) return TRUE;
    // Stops at the first window that isn't a child, because GetParent would go on from there to
    // the owner.
    if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Null for menus and accelerators. An accelerator puts 1 in the high word of wParam, so the code
  // is forced to 0 below to match the same map entry as a menu item.
  const auto control = reinterpret_cast<HWND>(lParam);
  LRESULT ignored = 0;
  if (control != nullptr && ReflectLastMsg(control, WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
  // Menus and accelerators (no control) send plain commands.
  const UINT code = control != nullptr ? HIWORD(wParam) : 0;
  return DispatchToMap(WM_COMMAND, code, LOWORD(wParam), WM_COMMAND, wParam, lParam, &ignored);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // OnWndMsg has already turned away a null header or sender. The control goes first, and the
  // parent's map is searched only if it declines.
  if (ReflectLastMsg(header->hwndFrom, WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
  return DispatchToMap(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom), WM_NOTIFY, wParam, lParam, pResult);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Only a child with an attached object can answer for itself; for other children the parent
  // handles the message.
  CWnd* child = FromHandlePermanent(hWndChild);
  return child != nullptr && child->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks in the control's own map for messages its parent received. Adding WM_REFLECT_BASE keeps
// these entries apart from those for messages sent to the control by its own children. The id is 0
// because the control is handling its own notification.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT local = 0;
  if (pResult == nullptr) pResult = &local;
  if (message == WM_COMMAND)
    return DispatchToMap(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0, message, wParam, lParam, pResult);
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    return DispatchToMap(WM_REFLECT_BASE + WM_NOTIFY, header->code, 0, message, wParam, lParam, pResult);
  }
  if (IsCtlColor(message)) return DispatchToMap(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, message, wParam, lParam, pResult);
  return DispatchToMap(WM_REFLECT_BASE + message, 0, 0, message, wParam, lParam, pResult);
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  // The sole entry is the terminator that stops the inner loop in DispatchToMap, and the null base
  // ends the outer one.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

// Members the system calls.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags) {
  return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
// A RECT is laid out as two POINTs, so its corners are converted together with a count of 2.
void CWnd::ClientToScreen(LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2); }
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // Null equals HWND_TOP, so pass SWP_NOZORDER to keep the window's place in the order.
  return ::SetWindowPos(m_hWnd, pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}
void CWnd::SetWindowText(LPCWSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const {
  return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const {
  // The reported length may exceed the real one, so ReleaseBuffer cuts at the first NUL. The + 1
  // is the terminator's place, which the string keeps beyond its length.
  const int length = GetWindowTextLength();
  ::GetWindowTextW(m_hWnd, rString.GetBufferSetLength(length), length + 1);
  rString.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

namespace {
BOOL ModifyLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
  const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, index));
  // Removal comes first, so a bit in both masks ends up set. Style 6 with remove 2 and add 8 gives
  // 12.
  const DWORD changed = (style & ~remove) | add;
  if (style == changed) return FALSE;
  SetWindowLongW(hwnd, index, static_cast<LONG>(changed));
  // Size, position, order and activation are held, so only the extra flags act, such as
  // SWP_FRAMECHANGED to recalculate the frame after a border change.
  if (flags != 0) ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags); }
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Returns the previous id.
int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(SetWindowLongPtrW(m_hWnd, GWLP_ID, nID)); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
void CWnd::SetFont(HFONT font, BOOL bRedraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), bRedraw); }
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
// Returns the icon that was set before for that size.
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const {
  return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL));
}
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) {
  if (lpszCaption == nullptr && AfxGetApp() != nullptr) lpszCaption = AfxGetApp()->m_pszAppName;
  return ::MessageBoxW(m_hWnd, lpszText, lpszCaption, nType);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  CRect area;
  const HWND owner = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  // A child is centred in its parent's client area, another window over its owner. If the owner is
  // absent, hidden or minimized, the screen's work area is used.
  if ((GetStyle() & WS_CHILD) != 0)
    ::GetClientRect(::GetParent(m_hWnd), area);
  else if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner))
    ::GetWindowRect(owner, area);
  else
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  CRect rect;
  GetWindowRect(rect);
  // SetWindowPos takes parent coordinates for a child, so both rectangles are brought into that
  // system.
  if ((GetStyle() & WS_CHILD) != 0) ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&rect), 2);
  // Half the spare room goes on each side: 800 wide with a 300 wide window gives an offset of 250.
  // A window wider than the area gets a negative offset and sticks out evenly.
  const int x = area.left + (area.Width() - rect.Width()) / 2;
  const int y = area.top + (area.Height() - rect.Height()) / 2;
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Default handlers.
int CWnd::OnCreate(LPCREATESTRUCTW) { return static_cast<int>(Default()); }
// This handler and those below ignore their parameters and pass on the recorded message, so an
// override gets the standard behaviour by calling the base version.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return static_cast<BOOL>(Default()); }
void CWnd::OnChangeUIState(UINT, UINT) { Default(); }
void CWnd::OnUpdateUIState(UINT, UINT) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

namespace afx {
CWnd* WindowFrom(WPARAM handle) { return CWnd::FromHandle(reinterpret_cast<HWND>(handle)); }
// Turns the message into the matching CTLCOLOR_ number: WM_CTLCOLORMSGBOX gives 0 and
// WM_CTLCOLORSTATIC gives 6.
UINT CtlColorKind(UINT message) { return message - WM_CTLCOLORMSGBOX; }
}  // namespace afx

LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // The returned pointer refers to this buffer, so it holds only until the next call on the same
  // thread or the thread's end. Copy the name to keep it.
  thread_local std::u16string name;
  const HINSTANCE instance = AfxGetInstanceHandle();
  // The name is made of the instance and the class attributes, so equal arguments lead to the same
  // class, which is registered once and then found again.
  name = platform::FormatChecked(u"Afx:%p:%x:%p:%p:%p", instance, nClassStyle, hCursor, hbrBackground, hIcon);
  WNDCLASSEXW existing{};
  if (GetClassInfoExW(instance, name.c_str(), &existing)) return name.c_str();
  WNDCLASSW wc{};
  wc.style = nClassStyle;
  // The class uses the system's default procedure; its windows reach a CWnd only once AfxWndProc
  // is set on them.
  wc.lpfnWndProc = &DefWindowProcW;
  wc.hInstance = instance;
  wc.hIcon = hIcon;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.lpszClassName = name.c_str();
  RegisterClassW(&wc);
  return name.c_str();
}
