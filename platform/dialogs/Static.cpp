// The "Static" class: texts, icons, rectangles, frames and owner-drawn statics; with SS_NOTIFY
// they tell the parent of clicks.
#include "platform/dialogs/ControlPainting.h"
#include "platform/dialogs/ControlState.h"
#include "win/gdi.h"

namespace platform {

namespace {

// A static without SS_NOTIFY lets the mouse through to what lies under it.
bool Silent(DWORD style) { return (style & SS_NOTIFY) == 0; }

bool IsIcon(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_ICON; }

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; ControlState::HandleCommon(hwnd, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (!IsIcon(hwnd) || create == nullptr || create->lpszName == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
      // An icon static names its icon, by 0xFFFF and a resource ordinal or by a resource name.
      const LPCWSTR name = create->lpszName[0] == 0xFFFF ? MAKEINTRESOURCEW(create->lpszName[1]) : create->lpszName;
      if (!IS_INTRESOURCE(name) && name[0] == 0) return TRUE;
      if (const HICON icon = LoadIconW(create->hInstance, name); icon != nullptr) {
        ControlState::SetImage(hwnd, icon);
        SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return TRUE;
    }
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      return Silent(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE))) ? HTTRANSPARENT : HTCLIENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if ((GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY) != 0)
        SendMessageW(GetParent(hwnd), WM_COMMAND,
                     MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK),
                     reinterpret_cast<LPARAM>(hwnd));
      return 0;
    case STM_SETICON: {
      const HANDLE old = ControlState::SetImage(hwnd, reinterpret_cast<HANDLE>(wParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(ControlState::Image(hwnd));
    case WM_PAINT:
      PaintStatic(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

const ControlState::Registration kStaticClass(u"Static", &StaticProc, &Silent);

}  // namespace platform
