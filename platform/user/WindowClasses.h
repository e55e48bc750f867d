// The window classes registered on the machine. A class belongs to the program (simulated
// process) that registered it, unless it is global; names are compared without regard to case.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win/user.h"

namespace platform {

struct WindowClass {
  ATOM atom = 0;
  std::u16string name;
  DWORD processId = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::u16string menuName;
  // For a system class whose windows answer WM_NCHITTEST with HTTRANSPARENT in some styles: the
  // machine's hit-testing runs under its lock, where it cannot ask the window.
  bool (*transparentToMouse)(DWORD style) = nullptr;
};

// Not thread-safe by itself: the window manager's lock guards it.
class WindowClasses {
 public:
  // Every machine's class table starts with the system's classes ("#32770", "Button"...), which
  // the libraries that implement them add when they load; their names must stay valid.
  static void AddSystemClass(const WNDCLASSEXW& description, bool (*transparentToMouse)(DWORD style) = nullptr);
  WindowClasses();

  // Registers a class for `processId`; 0 with the last error set when the name is taken by that
  // program (or by a global class) or the description is unusable.
  ATOM Register(const WNDCLASSEXW& description, DWORD processId);
  // The class a name or an atom (MAKEINTATOM) names, as seen by `processId`: its own classes
  // first, then the global ones. Null when none.
  std::shared_ptr<const WindowClass> Find(LPCWSTR nameOrAtom, DWORD processId) const;
  // Removes a class; the caller has made sure no window uses it.
  void Remove(const std::shared_ptr<const WindowClass>& windowClass);

  // Whether `nameOrAtom` names `windowClass` (used by window searches across programs).
  static bool Names(const WindowClass& windowClass, LPCWSTR nameOrAtom);

 private:
  ATOM Add(const WNDCLASSEXW& description, DWORD processId, bool (*transparentToMouse)(DWORD style));

  std::vector<std::shared_ptr<const WindowClass>> classes_;
  ATOM nextAtom_ = 0xC000;
};

}  // namespace platform
