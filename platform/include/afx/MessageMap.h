// Message maps: one static table per window class, chained to its base class's table. Each
// entry names what it handles (a message, a command or notification code and a control id
// range) and a small function that unpacks the message and calls the handler, whose type the
// entry's macro checks at compile time.
//
// A class declares DECLARE_MESSAGE_MAP() and defines its table with
//   BEGIN_MESSAGE_MAP(CMyDialog, CDialog)
//     ON_WM_PAINT()
//     ON_BN_CLICKED(IDC_GO, &CMyDialog::OnGo)
//   END_MESSAGE_MAP()
// A message none of the tables handles goes to the window's default procedure.
#pragma once

#include "win/user.h"

class CWnd;
class CDC;

// Reflected messages: a parent hands a notification to the control that sent it as this base
// plus the message.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The framework's single id for the WM_CTLCOLOR* family.
constexpr UINT WM_CTLCOLOR = 0x0019;

// Unpacks a message for one handler. Returns whether the message is consumed: only the _EX
// entries can return false, to let the next receiver handle it too.
// `message` is the message as the window received it (WM_CTLCOLORSTATIC for a WM_CTLCOLOR entry).
using AFX_PMSG = bool (*)(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;    // command or notification code
  UINT nID;      // first control id
  UINT nLastID;  // last control id
  AFX_PMSG pfn;  // null ends a table
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  const AFX_MSGMAP* GetMessageMap() const override; \
                                                   \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                            \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }       \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                       \
    using ThisClass = theClass;                                                           \
    using TheBaseClass = baseClass;                                                       \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                     \
  {0, 0, 0, 0, nullptr}                                                       \
  }                                                                           \
  ;                                                                           \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &messageMap;                                                         \
  }

// The handler, as a member of the class whose table this is, with exactly the given type.
#define AFX_HANDLER(type, member) (static_cast<ThisClass*>(target)->*static_cast<type>(member))
#define AFX_ENTRY(msg_, code_, id_, lastId_, body_) \
  {msg_, code_, static_cast<UINT>(id_), static_cast<UINT>(lastId_), [](CWnd* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) -> bool { \
     (void)target, (void)message, (void)wParam, (void)lParam, (void)result;                                                                            \
     body_                                                                                                                            \
   }},

// Window messages with their classic handler names and types.
#define ON_WM_CREATE() \
  AFX_ENTRY(WM_CREATE, 0, 0, 0, *result = AFX_HANDLER(int (ThisClass::*)(LPCREATESTRUCTW), &ThisClass::OnCreate)(reinterpret_cast<LPCREATESTRUCTW>(lParam)); return true;)
#define AFX_VOID_MESSAGE(message, name) \
  AFX_ENTRY(message, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(), &ThisClass::name)(); return true;)
#define ON_WM_DESTROY() AFX_VOID_MESSAGE(WM_DESTROY, OnDestroy)
#define ON_WM_NCDESTROY() AFX_VOID_MESSAGE(WM_NCDESTROY, OnNcDestroy)
#define ON_WM_PAINT() AFX_VOID_MESSAGE(WM_PAINT, OnPaint)
#define ON_WM_CLOSE() AFX_VOID_MESSAGE(WM_CLOSE, OnClose)
#define ON_WM_ERASEBKGND()                                                                                    \
  AFX_ENTRY(WM_ERASEBKGND, 0, 0, 0, *result = afx::WithDC(wParam, [&](CDC* dc) {                             \
    return AFX_HANDLER(BOOL (ThisClass::*)(CDC*), &ThisClass::OnEraseBkgnd)(dc); }); return true;)
#define ON_WM_TIMER() \
  AFX_ENTRY(WM_TIMER, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(UINT_PTR), &ThisClass::OnTimer)(wParam); return true;)
#define ON_WM_SIZE()                                                                                           \
  AFX_ENTRY(WM_SIZE, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(UINT, int, int), &ThisClass::OnSize)(           \
      static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))); return true;)
#define ON_WM_MOVE() \
  AFX_ENTRY(WM_MOVE, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(int, int), &ThisClass::OnMove)(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return true;)
#define AFX_MOUSE_MESSAGE(message, name)                                                                     \
  AFX_ENTRY(message, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(UINT, CPoint), &ThisClass::name)(              \
      static_cast<UINT>(wParam), CPoint(lParam)); return true;)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_MESSAGE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_MESSAGE(WM_RBUTTONUP, OnRButtonUp)
#define AFX_KEY_MESSAGE(message, name)                                                                       \
  AFX_ENTRY(message, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(UINT, UINT, UINT), &ThisClass::name)(           \
      static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))); return true;)
#define ON_WM_KEYDOWN() AFX_KEY_MESSAGE(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_MESSAGE(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_MESSAGE(WM_CHAR, OnChar)
#define ON_WM_SYSCOMMAND() \
  AFX_ENTRY(WM_SYSCOMMAND, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(UINT, LPARAM), &ThisClass::OnSysCommand)(static_cast<UINT>(wParam), lParam); return true;)
#define ON_WM_QUERYDRAGICON() \
  AFX_ENTRY(WM_QUERYDRAGICON, 0, 0, 0, *result = reinterpret_cast<LRESULT>(AFX_HANDLER(HCURSOR (ThisClass::*)(), &ThisClass::OnQueryDragIcon)()); return true;)
#define AFX_FOCUS_MESSAGE(message, name) \
  AFX_ENTRY(message, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(CWnd*), &ThisClass::name)(afx::WindowFrom(wParam)); return true;)
#define ON_WM_SETFOCUS() AFX_FOCUS_MESSAGE(WM_SETFOCUS, OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_FOCUS_MESSAGE(WM_KILLFOCUS, OnKillFocus)
#define ON_WM_SHOWWINDOW() \
  AFX_ENTRY(WM_SHOWWINDOW, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(BOOL, UINT), &ThisClass::OnShowWindow)(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return true;)
#define ON_WM_ACTIVATE()                                                                                          \
  AFX_ENTRY(WM_ACTIVATE, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(UINT, CWnd*, BOOL), &ThisClass::OnActivate)(  \
      LOWORD(wParam), afx::WindowFrom(static_cast<WPARAM>(lParam)), HIWORD(wParam) != 0); return true;)
#define ON_WM_SETCURSOR()                                                                                          \
  AFX_ENTRY(WM_SETCURSOR, 0, 0, 0, *result = AFX_HANDLER(BOOL (ThisClass::*)(CWnd*, UINT, UINT), &ThisClass::OnSetCursor)( \
      afx::WindowFrom(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))); return true;)
#define ON_WM_GETDLGCODE() \
  AFX_ENTRY(WM_GETDLGCODE, 0, 0, 0, *result = AFX_HANDLER(UINT (ThisClass::*)(), &ThisClass::OnGetDlgCode)(); return true;)
#define ON_WM_NCHITTEST() \
  AFX_ENTRY(WM_NCHITTEST, 0, 0, 0, *result = AFX_HANDLER(LRESULT (ThisClass::*)(CPoint), &ThisClass::OnNcHitTest)(CPoint(lParam)); return true;)
#define ON_WM_DEVICECHANGE() \
  AFX_ENTRY(WM_DEVICECHANGE, 0, 0, 0, *result = AFX_HANDLER(BOOL (ThisClass::*)(UINT, DWORD_PTR), &ThisClass::OnDeviceChange)(static_cast<UINT>(wParam), static_cast<DWORD_PTR>(lParam)); return true;)
#define AFX_UISTATE_MESSAGE(message, name) \
  AFX_ENTRY(message, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(UINT, UINT), &ThisClass::name)(LOWORD(wParam), HIWORD(wParam)); return true;)
#define ON_WM_CHANGEUISTATE() AFX_UISTATE_MESSAGE(WM_CHANGEUISTATE, OnChangeUIState)
#define ON_WM_UPDATEUISTATE() AFX_UISTATE_MESSAGE(WM_UPDATEUISTATE, OnUpdateUIState)
#define ON_WM_DRAWITEM()                                                                                         \
  AFX_ENTRY(WM_DRAWITEM, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(int, LPDRAWITEMSTRUCT), &ThisClass::OnDrawItem)( \
      static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); *result = TRUE; return true;)
// Every WM_CTLCOLOR* message; nCtlColor is the message less WM_CTLCOLORMSGBOX.
#define ON_WM_CTLCOLOR()                                                                                      \
  AFX_ENTRY(WM_CTLCOLOR, 0, 0, 0, *result = reinterpret_cast<LRESULT>(afx::WithDC(wParam, [&](CDC* dc) {     \
    return AFX_HANDLER(HBRUSH (ThisClass::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor)(                    \
        dc, afx::WindowFrom(static_cast<WPARAM>(lParam)), afx::CtlColorKind(message)); })); return true;)

// Messages by number: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
  AFX_ENTRY(message, 0, 0, 0, *result = AFX_HANDLER(LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn)(wParam, lParam); return true;)

// Commands and control notifications that reach the parent: void handler().
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_CONTROL(code, id, memberFxn) \
  AFX_ENTRY(WM_COMMAND, code, id, id, AFX_HANDLER(void (ThisClass::*)(), memberFxn)(); return true;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// void handler(UINT id) for a range of ids.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  AFX_ENTRY(WM_COMMAND, 0, id, idLast, AFX_HANDLER(void (ThisClass::*)(UINT), memberFxn)(LOWORD(wParam)); return true;)
// void handler(NMHDR*, LRESULT*), and BOOL handler(UINT id, NMHDR*, LRESULT*) for the _EX forms.
#define ON_NOTIFY(code, id, memberFxn)                                                                    \
  AFX_ENTRY(WM_NOTIFY, code, id, id, AFX_HANDLER(void (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)(        \
      reinterpret_cast<NMHDR*>(lParam), result); return true;)
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn)                                                   \
  AFX_ENTRY(WM_NOTIFY, code, id, idLast, return AFX_HANDLER(BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*), memberFxn)( \
      static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), result) != FALSE;)
#define ON_NOTIFY_EX(code, id, memberFxn) ON_NOTIFY_EX_RANGE(code, id, id, memberFxn)

// Reflected notifications, handled by the control that sent them. The plain forms consume the
// notification; the _EX forms let the parent handle it too when they return FALSE.
#define ON_CONTROL_REFLECT(code, memberFxn) \
  AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, AFX_HANDLER(void (ThisClass::*)(), memberFxn)(); return true;)
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, return AFX_HANDLER(BOOL (ThisClass::*)(), memberFxn)() != FALSE;)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                            \
  AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, AFX_HANDLER(void (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)(    \
      reinterpret_cast<NMHDR*>(lParam), result); return true;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                          \
  AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, return AFX_HANDLER(BOOL (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)( \
      reinterpret_cast<NMHDR*>(lParam), result) != FALSE;)
#define ON_WM_DRAWITEM_REFLECT()                                                                                   \
  AFX_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, AFX_HANDLER(void (ThisClass::*)(LPDRAWITEMSTRUCT), &ThisClass::DrawItem)( \
      reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); *result = TRUE; return true;)
// HBRUSH CtlColor(CDC*, UINT nCtlColor); a null brush leaves the colours to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                               \
  AFX_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, {                                                          \
    const HBRUSH brush = afx::WithDC(wParam, [&](CDC* dc) {                                                    \
      return AFX_HANDLER(HBRUSH (ThisClass::*)(CDC*, UINT), &ThisClass::CtlColor)(dc, afx::CtlColorKind(message)); }); \
    *result = reinterpret_cast<LRESULT>(brush);                                                                \
    return brush != nullptr;                                                                                   \
  })
