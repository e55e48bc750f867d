/*
 * Creates a plain child window for a tree node and lets it handle keys and mouse as a dialog does.
 * As with pages, the node gets its window only after creation succeeds, and events are muted
 * before the window is destroyed.
 */
#include "registration/kit/HgBasicWindow.h"

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/ControlWindow.h"
#include "registration/kit/PageScriptArguments.h"
#include "win/user.h"

HgBasicWindow::HgBasicWindow(const PageScriptArguments& arguments, HgWind& parent) : HgWind(&parent) {
  SetCode(arguments.code);
  RECT rect = arguments.rect;
  ScaleRectForDpi(rect);
  if (!CreateControlWindow(*this, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, rect, parent, arguments.controlId)) return;
  SetWindow(this);
  ModifyStyle(WS_BORDER, 0);
}

HgBasicWindow::~HgBasicWindow() {
  MuteEvents(true);
  DestroyWindow();
}

BOOL HgBasicWindow::PreTranslateMessage(MSG* msg) { return PreTranslateInput(msg); }

BOOL HgBasicWindow::PreTranslateInput(MSG* msg) {
  const bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                     (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
  // Only input for this window or one inside it is offered to the dialog manager; the rest goes on
  // unchanged.
  if (!input || m_hWnd == nullptr || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))) return FALSE;
  // TRUE means the message has already been processed and must not be dispatched again.
  return ::IsDialogMessageW(m_hWnd, msg);
}
