// The framework's window: a C++ object attached to an HWND. The objects of a thread's windows
// are found through its handle map (FromHandle); messages reach the object's message map
// through the framework's window procedure, and what no map handles goes to the window's
// previous procedure (Default).
#pragma once

#include "afx/CRect.h"
#include "afx/CString.h"
#include "afx/MessageMap.h"
#include "win/user.h"

class CDC;

class CWnd {
 public:
  CWnd() = default;
  // A window still attached is destroyed with its object.
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  // The insert-after windows of SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object of a window: the one attached to it on this thread, else a temporary one that
  // lives until the thread next goes idle. Null for a null handle.
  static CWnd* FromHandle(HWND hWnd);
  static CWnd* FromHandlePermanent(HWND hWnd);
  // Drops this thread's temporary objects.
  static void DeleteTempMap();

  BOOL Attach(HWND hWnd);
  HWND Detach();
  // Takes over a window made elsewhere: PreSubclassWindow, then the framework's procedure in
  // place of the window's, which Default keeps calling.
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  // A null class makes a window of the framework's own class. The object is attached before
  // the window's first message, so WM_NCCREATE and WM_CREATE reach its map.
  virtual BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y,
                        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();

  // Message handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The message being handled, given to the window's previous procedure.
  LRESULT Default();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Offers a message to each window from its target up to the target's top-level window.
  static BOOL WalkPreTranslateTree(MSG* pMsg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A notification that reached the parent, offered to this control first; true when the
  // control consumed it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  static BOOL ReflectLastMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  // Members the system calls.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL IsWindowEnabled() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsIconic() const;
  void UpdateWindow();
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const { return ::GetWindowPlacement(m_hWnd, lpwndpl); }
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  void SetWindowText(LPCWSTR lpszString);
  int GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int nID);
  CWnd* GetDlgItem(int nID) const;
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  CWnd* GetTopLevelParent() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  BOOL SetForegroundWindow();
  void SetFont(HFONT font, BOOL bRedraw = TRUE);
  HFONT GetFont() const;
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  HICON GetIcon(BOOL bBigIcon) const;
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
  BOOL KillTimer(UINT_PTR nIDEvent);
  int MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption = nullptr, UINT nType = MB_OK);
  void CenterWindow(CWnd* pAlternateOwner = nullptr);

  // Tool tips for the child controls: the mouse messages that pass through PreTranslateMessage
  // are hit-tested against this window's children and relayed to the thread's tip, which asks
  // this window for the text (TTN_NEEDTEXTW, idFrom the child's HWND).
  BOOL EnableToolTips(BOOL bEnable = TRUE);

 protected:
  // Called with the window attached, before the framework's procedure replaces the window's.
  virtual void PreSubclassWindow();
  // Called after WM_NCDESTROY detached the window; a window object that owns itself deletes
  // itself here.
  virtual void PostNcDestroy();

  virtual const AFX_MSGMAP* GetMessageMap() const;
  static const AFX_MSGMAP* GetThisMessageMap();

  // Default handlers of the classic messages: each gives the message to Default.
  int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  void OnDestroy();
  void OnNcDestroy();
  void OnPaint();
  void OnClose();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnTimer(UINT_PTR nIDEvent);
  void OnSize(UINT nType, int cx, int cy);
  void OnMove(int x, int y);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnSysCommand(UINT nID, LPARAM lParam);
  HCURSOR OnQueryDragIcon();
  void OnSetFocus(CWnd* pOldWnd);
  void OnKillFocus(CWnd* pNewWnd);
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  UINT OnGetDlgCode();
  LRESULT OnNcHitTest(CPoint point);
  BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
  void OnChangeUIState(UINT nAction, UINT nUIElement);
  void OnUpdateUIState(UINT nAction, UINT nUIElement);
  void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  WNDPROC m_pfnSuper = nullptr;  // the procedure the framework's replaced

 private:
  explicit CWnd(HWND special) : m_hWnd(special) {}
  bool m_bAttached = false;  // in this thread's handle map
  bool m_bToolTips = false;

  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend class CWndCreation;
  // Looks the message up in the class's tables, base classes last.
  BOOL DispatchToMap(UINT entryMessage, UINT code, UINT id, UINT message, WPARAM wParam, LPARAM lParam,
                     LRESULT* pResult);
};

// The framework's window procedure, for classes that want their windows' objects found from the
// first message on.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers (once) a window class of the framework with these attributes and returns its name,
// which stays valid until the next call on this thread.
LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);

namespace afx {
// Helpers of the message map entries.
CWnd* WindowFrom(WPARAM handle);
UINT CtlColorKind(UINT message);
template <class F>
auto WithDC(WPARAM hdc, F&& use);
}  // namespace afx

#include "afx/CDC.h"

namespace afx {
// A handler's CDC* for a device context it did not make: a wrapper that lets it go unreleased.
template <class F>
auto WithDC(WPARAM hdc, F&& use) {
  CDC dc;
  dc.m_hDC = dc.m_hAttribDC = reinterpret_cast<HDC>(hdc);
  auto result = use(&dc);
  dc.m_hDC = dc.m_hAttribDC = nullptr;
  return result;
}
}  // namespace afx
