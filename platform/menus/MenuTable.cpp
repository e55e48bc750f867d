/*
 * Keeps the menus in a map from handle to item list, with one mutex guarding the map and the
 * handle counter. Public methods take the lock and then work through the Locked helpers, which
 * must not lock again because the mutex isn't recursive. Lookups return copies, so no pointer into
 * a list leaves the lock.
 */
#include "platform/menus/MenuTable.h"

namespace platform {

HMENU MenuTable::Create(std::vector<MenuEntry> items) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Handles only count up, so a destroyed menu's handle isn't given to the next one. With the
  // counter starting at 0x4000, the first handle is 0x4004.
  next_ += 4;
  const HMENU menu = reinterpret_cast<HMENU>(next_);
  menus_.emplace(menu, std::move(items));
  return menu;
}

bool MenuTable::Destroy(HMENU menu) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (menus_.count(menu) == 0) return false;
  DestroyLocked(menu);
  return true;
}

void MenuTable::DestroyLocked(HMENU menu) {
  const auto it = menus_.find(menu);
  if (it == menus_.end()) return;
  // The items are moved out and the menu erased before the submenus are visited, so a handle met
  // again on the way down is simply not found and the recursion ends.
  const std::vector<MenuEntry> items = std::move(it->second);
  menus_.erase(it);
  for (const MenuEntry& item : items)
    if (item.submenu != nullptr) DestroyLocked(item.submenu);
}

bool MenuTable::Exists(HMENU menu) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return menus_.count(menu) != 0;
}

std::optional<std::vector<MenuEntry>> MenuTable::Items(HMENU menu) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = menus_.find(menu);
  if (it == menus_.end()) return std::nullopt;
  return it->second;
}

std::vector<MenuEntry>* MenuTable::ItemsLocked(HMENU menu) {
  const auto it = menus_.find(menu);
  return it == menus_.end() ? nullptr : &it->second;
}

MenuEntry* MenuTable::LocateLocked(HMENU menu, UINT item, UINT flags) {
  std::vector<MenuEntry>* items = ItemsLocked(menu);
  if (items == nullptr) return nullptr;
  // A position counts in this menu alone and can select a popup or a separator. The search by id
  // below passes over both and goes into submenus.
  if ((flags & MF_BYPOSITION) != 0) return item < items->size() ? &(*items)[item] : nullptr;
  for (MenuEntry& entry : *items) {
    if (entry.submenu != nullptr) {
      if (MenuEntry* inner = LocateLocked(entry.submenu, item, flags)) return inner;
    } else if (!entry.Separator() && entry.id == item) {
      return &entry;
    }
  }
  return nullptr;
}

std::optional<MenuEntry> MenuTable::Find(HMENU menu, UINT item, UINT flags) const {
  std::lock_guard<std::mutex> lock(mutex_);
  MenuEntry* entry = const_cast<MenuTable*>(this)->LocateLocked(menu, item, flags);
  if (entry == nullptr) return std::nullopt;
  return *entry;
}

bool MenuTable::Append(HMENU menu, MenuEntry entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<MenuEntry>* items = ItemsLocked(menu);
  if (items == nullptr) return false;
  items->push_back(std::move(entry));
  return true;
}

bool MenuTable::Replace(HMENU menu, UINT item, UINT flags, MenuEntry entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  MenuEntry* old = LocateLocked(menu, item, flags);
  if (old == nullptr) return false;
  // Noted before the assignment overwrites it. An unchanged submenu gives null here and so
  // survives the replacement.
  const HMENU dropped = old->submenu != entry.submenu ? old->submenu : nullptr;
  *old = std::move(entry);
  if (dropped != nullptr) DestroyLocked(dropped);
  return true;
}

bool MenuTable::Remove(HMENU menu, UINT item, UINT flags, bool destroySubmenu) {
  std::lock_guard<std::mutex> lock(mutex_);
  const MenuEntry* entry = LocateLocked(menu, item, flags);
  if (entry == nullptr) return false;
  // The entry may lie in a submenu: find the list that holds it.
  for (auto& [handle, items] : menus_) {
    for (auto it = items.begin(); it != items.end(); ++it) {
      // Compared by address, since ids can repeat. The pointer stays valid because the lock is
      // held and nothing has changed since the lookup.
      if (&*it != entry) continue;
      // Copied first, because erasing the item invalidates the iterator. Returning right after the
      // destruction matters too, as it changes the map being walked.
      const HMENU submenu = it->submenu;
      items.erase(it);
      if (destroySubmenu && submenu != nullptr) DestroyLocked(submenu);
      return true;
    }
  }
  return false;
}

}  // namespace platform
