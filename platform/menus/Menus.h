// Test control: the popup menus programs show on the machine. Each menu shown (a submenu too) is
// recorded with its items and where it stands. Tests queue what the user does: a choice is
// played as real mouse input (through submenus as needed) and a dismissal as a click outside,
// each when the menu's loop first waits for input; without a queued action, or in manual mode,
// the menu waits for a test thread to drive it with the machine's Input.
#pragma once

#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "platform/user/UiScript.h"
#include "win/user.h"

namespace platform {

struct ShownMenuItem {
  std::u16string text;
  UINT_PTR id = 0;
  bool checked = false;
  bool grayed = false;
  bool popup = false;
  bool separator = false;
  int column = 0;  // from 0: MF_MENUBREAK and MF_MENUBARBREAK start a column
};

struct ShownMenu {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  HWND window = nullptr;  // the "#32768" window showing it
  UINT flags = 0;         // TrackPopupMenu's
  int level = 0;          // 0 for the menu tracked, 1 for a submenu of it...
  RECT place{};           // screen coordinates
  std::vector<ShownMenuItem> items;
};

struct MenuAction {
  bool dismiss = false;
  UINT id = 0;              // the item to choose
  int button = VK_LBUTTON;  // the button that clicks it
};

class Menus : public Machine::Component, public UiScript<ShownMenu, MenuAction> {
 public:
  using Action = MenuAction;
  void QueueChoice(UINT id, int button = VK_LBUTTON) { Queue(Action{false, id, button}); }
  void QueueDismissal() { Queue(Action{true, 0, VK_LBUTTON}); }
};

}  // namespace platform
