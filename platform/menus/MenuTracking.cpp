// TrackPopupMenu: the menu and the submenus the user opens as "#32768" windows, and a modal
// loop on the caller's thread that takes the mouse (by capture) and the keyboard until an item
// is chosen or the menu is dismissed. Queued test actions (platform::Menus) are played as real
// input whenever the loop waits.
#include <memory>
#include <optional>
#include <vector>

#include "platform/files/HostError.h"
#include "platform/gdi/SystemFonts.h"
#include "platform/menus/Menus.h"
#include "platform/menus/PopupMenuWindow.h"
#include "platform/user/Input.h"
#include "platform/user/Messaging.h"
#include "platform/user/Screen.h"

namespace platform {
namespace {

bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// Moves `r` inside `area` where it overflows, keeping its size.
void KeepInside(RECT& r, const RECT& area) {
  const int dx = r.right > area.right ? area.right - r.right : 0;
  const int dy = r.bottom > area.bottom ? area.bottom - r.bottom : 0;
  OffsetRect(&r, dx, dy);
  OffsetRect(&r, r.left < area.left ? area.left - r.left : 0, r.top < area.top ? area.top - r.top : 0);
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class MenuSession {
 public:
  MenuSession(HMENU menu, UINT flags, HWND owner)
      : menu_(menu), flags_(flags), owner_(owner), font_(CreateSystemFont(&NONCLIENTMETRICSW::lfMenuFont)) {}
  ~MenuSession() {
    levels_.clear();
    DeleteObject(font_);
  }
  MenuSession(const MenuSession&) = delete;
  MenuSession& operator=(const MenuSession&) = delete;

  // The chosen id, 0 when the menu was dismissed.
  UINT_PTR Run(POINT at) {
    const HWND foreground = GetForegroundWindow();
    Open(menu_, 0, [&](SIZE size) { return PlaceTop(at, size); });
    while (!done_) {
      MSG msg{};
      if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        Play();
        auto& manager = WindowManager::Current();
        WaitForMessageOr(manager, [&](const WindowManager::Locked& locked) {
          return manager.Inputs(locked).foreground != foreground;
        });
        if (GetForegroundWindow() != foreground) break;
      }
      if (!GetMessageW(&msg, nullptr, 0, 0)) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
        Mouse(msg);
      } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        Key(static_cast<int>(msg.wParam));
      } else if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) {
        DispatchMessageW(&msg);
      }
      if (GetForegroundWindow() != foreground) done_ = true;
    }
    if (GetCapture() == levels_[0]->Window()) ReleaseCapture();
    levels_.clear();
    return chosen_;
  }

 private:
  // Where TPM_*ALIGN puts a menu of `size`, moved inside the work area (above the point when it
  // does not fit below it).
  RECT PlaceTop(POINT at, SIZE size) const {
    const RECT work = Machine::Current().Get<Screen>().WorkArea();
    int left = at.x;
    if ((flags_ & TPM_CENTERALIGN) != 0) left -= size.cx / 2;
    else if ((flags_ & TPM_RIGHTALIGN) != 0) left -= size.cx;
    int top = at.y;
    if ((flags_ & TPM_VCENTERALIGN) != 0) top -= size.cy / 2;
    else if ((flags_ & TPM_BOTTOMALIGN) != 0) top -= size.cy;
    else if (top + size.cy > work.bottom) top -= size.cy;
    RECT r{left, top, left + size.cx, top + size.cy};
    KeepInside(r, work);
    return r;
  }

  // A submenu of `size` beside item `index` of level `depth`: on its right, else on its left.
  RECT PlaceBeside(size_t depth, int index, SIZE size) const {
    const RECT work = Machine::Current().Get<Screen>().WorkArea();
    RECT parent{};
    GetWindowRect(levels_[depth]->Window(), &parent);
    const RECT row = levels_[depth]->ItemRect(index);
    RECT r{parent.right, row.top - (row.top - parent.top > 0 ? 3 : 0), parent.right + size.cx, 0};
    r.bottom = r.top + size.cy;
    if (r.right > work.right) OffsetRect(&r, parent.left - r.right, 0);
    KeepInside(r, work);
    return r;
  }

  // Shows a level where `place` puts it once the owner has prepared the menu and it is laid out.
  template <class Place>
  void Open(HMENU menu, int index, Place&& place) {
    if ((flags_ & TPM_NONOTIFY) == 0)
      SendMessageW(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(static_cast<WORD>(index), 0));
    auto level = std::make_unique<PopupMenuWindow>(menu, owner_, font_);
    const RECT r = place(level->Size());
    level->ShowAt(POINT{r.left, r.top});
    // The top level holds the mouse before the menu counts as shown, so input that follows the
    // announcement (a click outside) reaches the menu.
    if (levels_.empty()) SetCapture(level->Window());
    ShownMenu shown;
    shown.menu = menu;
    shown.owner = owner_;
    shown.window = level->Window();
    shown.flags = flags_;
    shown.level = static_cast<int>(levels_.size());
    GetWindowRect(level->Window(), &shown.place);
    for (size_t i = 0; i < level->Items().size(); ++i) {
      const MenuEntry& item = level->Items()[i];
      shown.items.push_back(ShownMenuItem{item.text, item.id, (item.flags & MF_CHECKED) != 0,
                                          (item.flags & (MF_GRAYED | MF_DISABLED)) != 0, item.Popup(), item.Separator(),
                                          level->Column(static_cast<int>(i))});
    }
    Machine::Current().Get<Menus>().Record(std::move(shown));
    levels_.push_back(std::move(level));
  }

  // Opens the submenu of item `index` of level `depth` beside that item, closing deeper ones.
  void OpenSubmenu(size_t depth, int index) {
    const MenuEntry& item = levels_[depth]->Items()[static_cast<size_t>(index)];
    if (levels_.size() > depth + 1 && levels_[depth + 1]->Menu() == item.submenu) return;
    levels_.resize(depth + 1);
    Open(item.submenu, index, [&](SIZE size) { return PlaceBeside(depth, index, size); });
  }

  // The deepest open level under a screen point.
  std::optional<size_t> LevelAt(POINT screen) const {
    for (size_t i = levels_.size(); i-- > 0;)
      if (levels_[i]->Contains(screen)) return i;
    return std::nullopt;
  }

  void Mouse(const MSG& msg) {
    const std::optional<size_t> depth = LevelAt(msg.pt);
    if (!depth) {
      if (IsButtonDown(msg.message)) done_ = true;  // a click outside dismisses
      return;
    }
    PopupMenuWindow& level = *levels_[*depth];
    const int index = level.ItemAt(msg.pt);
    level.SetHighlight(index);
    if (index < 0) return;
    const MenuEntry& item = level.Items()[static_cast<size_t>(index)];
    const bool release = msg.message == WM_LBUTTONUP || (msg.message == WM_RBUTTONUP && (flags_ & TPM_RIGHTBUTTON) != 0);
    if (msg.message == WM_MOUSEMOVE) {
      if (item.Popup() && item.Enabled()) OpenSubmenu(*depth, index);
      else levels_.resize(*depth + 1);
    } else if (release) {
      Activate(*depth, index);
    }
  }

  // The user picks an item: a submenu opens, a command ends the menu; greyed ones refuse.
  void Activate(size_t depth, int index) {
    const MenuEntry& item = levels_[depth]->Items()[static_cast<size_t>(index)];
    if (item.Separator() || !item.Enabled()) return;
    if (item.Popup()) {
      OpenSubmenu(depth, index);
      return;
    }
    chosen_ = item.id;
    done_ = true;
  }

  void Key(int vk) {
    PopupMenuWindow& level = *levels_.back();
    const int count = static_cast<int>(level.Items().size());
    const int current = level.Highlight();
    switch (vk) {
      case VK_ESCAPE:
      case VK_LEFT:
        if (levels_.size() > 1) levels_.pop_back();
        else if (vk == VK_ESCAPE) done_ = true;
        break;
      case VK_UP:
      case VK_DOWN: {
        if (count == 0) break;
        const int step = vk == VK_DOWN ? 1 : count - 1;
        int next = current < 0 ? (vk == VK_DOWN ? 0 : count - 1) : (current + step) % count;
        for (int tries = 0; tries < count && level.Items()[static_cast<size_t>(next)].Separator(); ++tries)
          next = (next + step) % count;
        level.SetHighlight(next);
        break;
      }
      case VK_RIGHT:
        if (current >= 0 && level.Items()[static_cast<size_t>(current)].Popup()) {
          Activate(levels_.size() - 1, current);
          levels_.back()->SetHighlight(0);
        }
        break;
      case VK_RETURN:
        if (current >= 0) Activate(levels_.size() - 1, current);
        break;
      default:
        break;
    }
  }

  // The item positions from the tracked menu down to the item with `id`; empty when none.
  static bool PathTo(HMENU menu, UINT_PTR id, std::vector<int>& path) {
    const auto items = MenuTable::Current().Items(menu);
    if (!items) return false;
    for (size_t i = 0; i < items->size(); ++i) {
      const MenuEntry& item = (*items)[i];
      path.push_back(static_cast<int>(i));
      if (item.Popup() ? PathTo(item.submenu, id, path) : (!item.Separator() && item.id == id)) return true;
      path.pop_back();
    }
    return false;
  }

  // A queued test action, one step each time the loop waits: the mouse goes to each submenu on
  // the way, then clicks the item; a dismissal (or a choice of an item the menu lacks) clicks
  // beside the menu.
  void Play() {
    auto& menus = Machine::Current().Get<Menus>();
    if (!playing_) playing_ = menus.TakeAction();
    if (!playing_) return;
    auto& input = Machine::Current().Get<Input>();
    std::vector<int> path;
    if (playing_->dismiss || !PathTo(menu_, playing_->id, path)) {
      RECT r{};
      GetWindowRect(levels_[0]->Window(), &r);
      input.ClickAt(POINT{r.left > 8 ? r.left - 8 : r.right + 8, r.top}, VK_LBUTTON);
      playing_.reset();
      return;
    }
    for (size_t depth = 0; depth + 1 < path.size(); ++depth) {
      const MenuEntry& item = levels_[depth]->Items()[static_cast<size_t>(path[depth])];
      const bool open = levels_.size() > depth + 1 && levels_[depth + 1]->Menu() == item.submenu;
      if (open) continue;
      const POINT over = Centre(levels_[depth]->ItemRect(path[depth]));
      if (item.Enabled()) {
        input.MoveTo(over);
      } else {
        input.ClickAt(over, playing_->button);  // refused: the menu stays as it is
        playing_.reset();
      }
      return;
    }
    const size_t last = path.size() - 1;
    input.ClickAt(Centre(levels_[last]->ItemRect(path[last])), playing_->button);
    playing_.reset();
  }

  HMENU menu_;
  UINT flags_;
  HWND owner_;
  HFONT font_;
  std::vector<std::unique_ptr<PopupMenuWindow>> levels_;
  bool done_ = false;
  UINT_PTR chosen_ = 0;
  std::optional<Menus::Action> playing_;
};

}  // namespace
}  // namespace platform

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  if (!IsMenu(hMenu)) return platform::FailWith(ERROR_INVALID_MENU_HANDLE, FALSE);
  if (!IsWindow(hWnd)) return platform::FailWith(ERROR_INVALID_WINDOW_HANDLE, FALSE);
  const UINT_PTR chosen = platform::MenuSession(hMenu, uFlags, hWnd).Run(POINT{x, y});
  if ((uFlags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(chosen);
  if (chosen != 0) PostMessageW(hWnd, WM_COMMAND, chosen, 0);
  return TRUE;
}
