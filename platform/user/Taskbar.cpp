/*
 * Walks the top-level windows under the window manager's lock, in the order TopLevel lists them.
 * Hidden windows are skipped first, so WS_EX_APPWINDOW earns a button only while its window is
 * shown.
 */
#include "platform/user/Taskbar.h"

#include "platform/user/WindowManager.h"

namespace platform {

std::vector<HWND> Taskbar::Buttons() const {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  std::vector<HWND> buttons;
  for (HWND hwnd : manager.TopLevel(locked)) {
    auto window = manager.Find(locked, hwnd);
    if (!window || !window->Visible()) continue;
    const bool unowned = window->owner == nullptr && (window->exStyle & WS_EX_TOOLWINDOW) == 0;
    if (unowned || (window->exStyle & WS_EX_APPWINDOW) != 0) buttons.push_back(hwnd);
  }
  return buttons;
}

}  // namespace platform
