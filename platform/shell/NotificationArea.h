// The notification area at the right end of the task bar: the icons programs put there with
// Shell_NotifyIconW, and, for tests, the mouse on them and a restart of the shell.
//
// Icons stand in a row of 16 x 16 places, the first one added nearest the clock. The mouse on an
// icon posts the icon's callback message to its window (wParam the uID, lParam the mouse
// message) with the cursor on the icon, as the shell does.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/user.h"

namespace platform {

class NotificationArea : public Machine::Component {
 public:
  struct Icon {
    HWND hwnd = nullptr;
    UINT id = 0;
    UINT callbackMessage = 0;  // 0: the icon has none
    HICON icon = nullptr;
    std::u16string tip;
  };

  static NotificationArea& Current() { return Machine::Current().Get<NotificationArea>(); }

  // Shell_NotifyIconW's work. `flags` (NIF_*) says which fields of `icon` are given. Add fails
  // for an icon that exists, Modify and Delete for one that does not.
  bool Add(const Icon& icon, UINT flags);
  bool Modify(const Icon& icon, UINT flags);
  bool Delete(HWND hwnd, UINT id);

  // In the order they were added.
  std::vector<Icon> Icons() const;
  // Where an icon stands on the screen.
  std::optional<RECT> Place(HWND hwnd, UINT id) const;

  // Test controls; each is false when there is no such icon.
  bool Click(HWND hwnd, UINT id);        // WM_LBUTTONDOWN, WM_LBUTTONUP
  bool DoubleClick(HWND hwnd, UINT id);  // ... and WM_LBUTTONDBLCLK, WM_LBUTTONUP
  bool RightClick(HWND hwnd, UINT id);   // WM_RBUTTONDOWN, WM_RBUTTONUP
  // The cursor comes to rest on the icon: WM_MOUSEMOVE, and its tip shows.
  bool Hover(HWND hwnd, UINT id);
  // The tip showing: that of the icon last hovered while the cursor stays on it.
  std::optional<std::u16string> ShownTip() const;
  struct Hovered {
    std::u16string tip;
    RECT place{};  // the icon's
  };
  std::optional<Hovered> ShownTipOf() const;
  // The shell ends and starts again: every icon is gone, and every top-level window gets the
  // registered message "TaskbarCreated" so that its program can add its icons again.
  void RestartShell();

 private:
  // Where the icon is in icons_; runs with mutex_ held.
  std::optional<size_t> IndexLocked(HWND hwnd, UINT id) const;
  // Puts the cursor on the icon and posts its callback message once per mouse message.
  bool Mouse(HWND hwnd, UINT id, std::initializer_list<UINT> messages);

  mutable std::mutex mutex_;
  std::vector<Icon> icons_;
  std::optional<std::pair<HWND, UINT>> hovered_;
};

}  // namespace platform
