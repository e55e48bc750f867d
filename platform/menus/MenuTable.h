// The machine's menus: each HMENU names a list of items; a popup item's submenu belongs to the
// menu that holds it and is destroyed with it.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/user.h"

namespace platform {

struct MenuEntry {
  UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, MF_MENUBARBREAK...
  UINT_PTR id = 0;
  std::u16string text;
  HMENU submenu = nullptr;

  bool Popup() const { return submenu != nullptr; }
  bool Separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool Enabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) == 0; }
};

class MenuTable : public Machine::Component {
 public:
  static MenuTable& Current() { return Machine::Current().Get<MenuTable>(); }

  HMENU Create(std::vector<MenuEntry> items = {});
  // Destroys the menu and its submenus; false when there is no such menu.
  bool Destroy(HMENU menu);
  bool Exists(HMENU menu) const;
  std::optional<std::vector<MenuEntry>> Items(HMENU menu) const;

  // The item at a position (MF_BYPOSITION) or with a command id, searched depth first through
  // the submenus as well; null when there is none.
  std::optional<MenuEntry> Find(HMENU menu, UINT item, UINT flags) const;
  // Changes the item in place: `change` gets the item and returns what it was before.
  template <class Change>
  std::optional<MenuEntry> Update(HMENU menu, UINT item, UINT flags, Change&& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    MenuEntry* entry = LocateLocked(menu, item, flags);
    if (entry == nullptr) return std::nullopt;
    MenuEntry before = *entry;
    change(*entry);
    return before;
  }

  bool Append(HMENU menu, MenuEntry entry);
  // Replaces an item; the old item's submenu is destroyed unless the new one keeps it.
  bool Replace(HMENU menu, UINT item, UINT flags, MenuEntry entry);
  // Takes an item out; its submenu is destroyed when `destroySubmenu`.
  bool Remove(HMENU menu, UINT item, UINT flags, bool destroySubmenu);

 private:
  MenuEntry* LocateLocked(HMENU menu, UINT item, UINT flags);
  std::vector<MenuEntry>* ItemsLocked(HMENU menu);
  void DestroyLocked(HMENU menu);

  mutable std::mutex mutex_;
  std::map<HMENU, std::vector<MenuEntry>> menus_;
  UINT_PTR next_ = 0x4000;
};

}  // namespace platform
