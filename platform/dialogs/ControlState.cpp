/*
 * Stores a control's state, font, image and data object in the window's extra bytes and handles
 * the messages that belong to them. A control's procedure passes what it does not treat itself to
 * Default, which tries HandleCommon and then DefWindowProcW. This works only for windows whose
 * class reserves kExtraBytes, as ClassOf does.
 */
#include "platform/dialogs/ControlState.h"

#include "platform/user/WindowClasses.h"

namespace platform {

namespace {
// Byte offsets of pointer-sized slots: 0, 8, 16 and 24 in a 64-bit program, 32 bytes in all.
// Another slot needs a larger kExtraBytes too.
constexpr int kState = 0;
constexpr int kFont = static_cast<int>(sizeof(LONG_PTR));
constexpr int kImage = 2 * static_cast<int>(sizeof(LONG_PTR));
constexpr int kData = 3 * static_cast<int>(sizeof(LONG_PTR));
}  // namespace

LRESULT ControlState::Get(HWND hwnd) { return GetWindowLongPtrW(hwnd, kState); }

// Changes only the given bits and does not repaint: clearing 4 in a state of 5 leaves 1.
void ControlState::Set(HWND hwnd, LRESULT bits, bool on) {
  const LRESULT state = Get(hwnd);
  SetWindowLongPtrW(hwnd, kState, on ? (state | bits) : (state & ~bits));
}

HFONT ControlState::Font(HWND hwnd) { return reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, kFont)); }
void ControlState::SetFont(HWND hwnd, HFONT font) { SetWindowLongPtrW(hwnd, kFont, reinterpret_cast<LONG_PTR>(font)); }
HANDLE ControlState::Image(HWND hwnd) { return reinterpret_cast<HANDLE>(GetWindowLongPtrW(hwnd, kImage)); }
// Returns the image that was there before, so the caller can decide what becomes of it.
HANDLE ControlState::SetImage(HWND hwnd, HANDLE image) {
  return reinterpret_cast<HANDLE>(SetWindowLongPtrW(hwnd, kImage, reinterpret_cast<LONG_PTR>(image)));
}

ControlState::Object* ControlState::DataObject(HWND hwnd) {
  return reinterpret_cast<Object*>(GetWindowLongPtrW(hwnd, kData));
}
void ControlState::SetDataObject(HWND hwnd, Object* data) {
  // Takes ownership of `data`. The slot gets the new pointer before the old object is deleted, so
  // a destructor that looks finds no dying object; passing the current object again would delete
  // it.
  delete reinterpret_cast<Object*>(SetWindowLongPtrW(hwnd, kData, reinterpret_cast<LONG_PTR>(data)));
}

bool ControlState::HandleCommon(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_SETFONT:
      SetFont(hwnd, reinterpret_cast<HFONT>(wParam));
      if (lParam != 0) InvalidateRect(hwnd, nullptr, TRUE);
      result = 0;
      return true;
    case WM_GETFONT:
      result = reinterpret_cast<LRESULT>(Font(hwnd));
      return true;
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_UPDATEUISTATE:
      // The default handling stores the new text or state first, so that the repaint reads it.
      result = DefWindowProcW(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return true;
    case WM_NCDESTROY:
      // The last message a window gets, and so the last chance to free the object while its slot
      // can still be read.
      SetDataObject(hwnd, nullptr);
      result = DefWindowProcW(hwnd, message, wParam, lParam);
      return true;
    default:
      return false;
  }
}

LRESULT ControlState::Default(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT result = 0; HandleCommon(hwnd, message, wParam, lParam, result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT ControlState::Default(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, void (*paint)(HWND)) {
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      return Default(hwnd, message, wParam, lParam);
  }
}

WNDCLASSEXW ControlState::ClassOf(LPCWSTR name, WNDPROC proc, UINT style) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  description.style = style;
  description.lpfnWndProc = proc;
  description.cbWndExtra = kExtraBytes;
  description.lpszClassName = name;
  return description;
}

ControlState::Registration::Registration(LPCWSTR name, WNDPROC proc, bool (*transparentToMouse)(DWORD style)) {
  WindowClasses::AddSystemClass(ClassOf(name, proc, CS_DBLCLKS | CS_PARENTDC), transparentToMouse);
}

}  // namespace platform
