// The machine's mouse and keyboard, for tests: moving, clicking, pressing keys and typing make
// the input messages Windows would, posted to the thread of the window they reach (the mouse:
// the capture window, else the window under the cursor; the keyboard: the focus window of the
// foreground thread, else its active window).
#pragma once

#include <string_view>

#include "platform/machine/Machine.h"
#include "platform/user/WindowManager.h"
#include "win/user.h"

namespace platform {

class Input : public Machine::Component {
 public:
  explicit Input(Machine& machine);

  // Mouse; points in screen coordinates, buttons VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
  void MoveTo(POINT screenPoint);
  void ButtonDown(int button);
  void ButtonUp(int button);
  void ClickAt(POINT screenPoint, int button = VK_LBUTTON);
  // Clicks a point of a window's client area (its centre by default).
  void Click(HWND hwnd, int button = VK_LBUTTON);
  void ClickClient(HWND hwnd, POINT clientPoint, int button = VK_LBUTTON);
  // The cursor's shape as the programs last set it.
  HCURSOR Cursor() const;

  // Keyboard.
  void KeyDown(int vk);
  void KeyUp(int vk);
  void Press(int vk);  // down, then up
  // Types each character with its key (and Shift); a character without a key arrives as
  // VK_PACKET, which TranslateMessage turns into that character.
  void Type(std::u16string_view text);
  // A character as VK_PACKET down or up.
  void Packet(WCHAR character, bool down);

 private:
  struct ButtonPress {
    UINT message = 0;
    HWND hwnd = nullptr;
    POINT at{};
    MachineClock::Duration when{};
  };

  void PostMouse(UINT message);
  void PostKey(int vk, bool down, WCHAR packet);
  WPARAM MouseKeys(const WindowManager::Locked& locked) const;

  WindowManager& manager_;
  ButtonPress lastDown_;  // under the window manager's lock
};

}  // namespace platform
