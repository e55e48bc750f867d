// What the standard controls keep in their windows' extra bytes: a state word (BST_ bits), the
// font WM_SETFONT gave, an image and the control's own data (text, items...); and the
// registration of their classes with every machine.
#pragma once

#include "win/user.h"

namespace platform {

class ControlState {
 public:
  static constexpr int kExtraBytes = 4 * static_cast<int>(sizeof(LONG_PTR));

  static LRESULT Get(HWND hwnd);
  static DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
  static bool Has(HWND hwnd, LRESULT bits) { return (Get(hwnd) & bits) == bits; }
  static void Set(HWND hwnd, LRESULT bits, bool on);
  static void Toggle(HWND hwnd, LRESULT bits) { Set(hwnd, bits, !Has(hwnd, bits)); }
  static HFONT Font(HWND hwnd);
  static void SetFont(HWND hwnd, HFONT font);
  static HANDLE Image(HWND hwnd);
  static HANDLE SetImage(HWND hwnd, HANDLE image);
  // The control's data object, made on first use and deleted with the window (WM_NCDESTROY
  // reaches HandleCommon).
  struct Object {
    virtual ~Object() = default;
  };
  template <class T>
  static T& Data(HWND hwnd) {
    if (auto* data = static_cast<T*>(DataObject(hwnd)); data != nullptr) return *data;
    auto* made = new T();
    SetDataObject(hwnd, made);
    return *made;
  }

  // What every standard control does alike: WM_SETFONT and WM_GETFONT keep the font, and a new
  // text, enabled state or keyboard-cue state repaints. False for other messages.
  static bool HandleCommon(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // HandleCommon's handling, else DefWindowProcW's.
  static LRESULT Default(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The same for a control that paints with `paint` and looks different with the focus.
  static LRESULT Default(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, void (*paint)(HWND));

  static Object* DataObject(HWND hwnd);
  static void SetDataObject(HWND hwnd, Object* data);

  // A control class's description, with room for the state above in its windows.
  static WNDCLASSEXW ClassOf(LPCWSTR name, WNDPROC proc, UINT style);

  // Adds a control class to the system classes when the library loads.
  struct Registration {
    Registration(LPCWSTR name, WNDPROC proc, bool (*transparentToMouse)(DWORD style) = nullptr);
  };
};

}  // namespace platform
