// The menu functions of the Windows API over the machine's MenuTable.
#include <algorithm>
#include <span>

#include "platform/files/HostError.h"
#include "platform/menus/MenuTable.h"
#include "platform/resources/MenuTemplate.h"
#include "win/resources.h"

namespace platform {
namespace {

constexpr UINT kNoItem = 0xFFFFFFFF;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;
// What an entry stores of the caller's flags. MF_BYPOSITION only steers a lookup, and MF_POPUP is
// left out because a non-null submenu already marks a popup.
constexpr UINT kKeptFlags = kStateFlags | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK;

MenuTable& Table() { return MenuTable::Current(); }

// The template's items as menu entries, submenus made as they come.
std::vector<MenuEntry> Build(const std::vector<MenuItem>& items, bool extended) {
  std::vector<MenuEntry> entries;
  for (const MenuItem& item : items) {
    MenuEntry entry;
    // An extended template keeps type and state in separate fields, a plain one has both in a
    // single flags word.
    entry.flags = (extended ? (item.type | item.state) : item.flags) & kKeptFlags;
    entry.id = item.id;
    entry.text = item.text;
    // A plain template writes a separator as an item with no id and no text.
    if (!extended && !item.popup && item.id == 0 && item.text.empty()) entry.flags |= MF_SEPARATOR;
    if (item.popup) {
      // A popup is known by its submenu, so any id from the template is dropped. The recursive
      // call finishes first, so the children are in the table before the entry that owns them.
      entry.id = 0;
      entry.submenu = Table().Create(Build(item.children, extended));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The entry an Append or Modify call describes; nullopt for a popup that is no menu.
std::optional<MenuEntry> Describe(UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  MenuEntry entry;
  entry.flags = flags & kKeptFlags;
  if ((flags & MF_POPUP) != 0) {
    entry.submenu = reinterpret_cast<HMENU>(idOrPopup);
    // A stale or foreign handle is refused here, before the target menu is touched. Callers report
    // it as an invalid menu handle.
    if (!Table().Exists(entry.submenu)) return std::nullopt;
  } else {
    entry.id = idOrPopup;
  }
  // A separator never takes text, and a null text leaves the entry's text empty.
  if (!entry.Separator() && text != nullptr) entry.text = text;
  return entry;
}

// The span views the resource's own memory without copying it. A resource that can't be found or
// locked gives an empty span, which LoadMenuW reports as a missing name.
std::span<const BYTE> MenuResource(HINSTANCE module, LPCWSTR name) {
  const HRSRC found = FindResourceW(module, name, RT_MENU);
  if (found == nullptr) return {};
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  if (bytes == nullptr) return {};
  return std::span(bytes, SizeofResource(module, found));
}

}  // namespace
}  // namespace platform

using platform::FailWith;
using platform::MenuEntry;
using platform::Table;

HMENU CreatePopupMenu() { return Table().Create(); }

HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
  const auto bytes = platform::MenuResource(hInstance, lpMenuName);
  if (bytes.empty()) return FailWith<HMENU>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
  const auto parsed = platform::ParseMenuTemplate(bytes);
  if (!parsed) return FailWith<HMENU>(ERROR_INVALID_DATA, nullptr);
  return Table().Create(platform::Build(parsed->items, parsed->extended));
}

BOOL DestroyMenu(HMENU hMenu) {
  return Table().Destroy(hMenu) ? TRUE : FailWith(ERROR_INVALID_MENU_HANDLE, FALSE);
}

BOOL IsMenu(HMENU hMenu) { return Table().Exists(hMenu) ? TRUE : FALSE; }

HMENU GetSubMenu(HMENU hMenu, int nPos) {
  if (nPos < 0) return nullptr;
  // A plain item has a null submenu, so the caller gets the same null for it as for a position
  // past the end.
  const auto entry = Table().Find(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
  return entry ? entry->submenu : nullptr;
}

int GetMenuItemCount(HMENU hMenu) {
  const auto items = Table().Items(hMenu);
  if (!items) return FailWith(ERROR_INVALID_MENU_HANDLE, -1);
  return static_cast<int>(items->size());
}

UINT GetMenuItemID(HMENU hMenu, int nPos) {
  if (nPos < 0) return platform::kNoItem;
  const auto entry = Table().Find(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
  // A popup has no command id, so it gives the same answer as a missing item. A separator gives
  // its stored id.
  if (!entry || entry->Popup()) return platform::kNoItem;
  return static_cast<UINT>(entry->id);
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  const auto entry = Table().Find(hMenu, uId, uFlags);
  if (!entry) return platform::kNoItem;
  UINT state = entry->flags;
  if (entry->Popup()) {
    const auto inner = Table().Items(entry->submenu);
    // For a popup the item count goes above the low byte, so higher flags such as MF_SEPARATOR are
    // masked off first to keep them out of the count. A greyed popup with 3 items gives 0x01 |
    // 0x10 | 0x300 = 0x311.
    state = (state & 0xFF) | MF_POPUP | (static_cast<UINT>(inner ? inner->size() : 0) << 8);
  }
  return state;
}

int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
  const auto entry = Table().Find(hMenu, uIDItem, flags);
  if (!entry) return 0;
  const int length = static_cast<int>(entry->text.size());
  // Without a usable buffer the call only measures: the result is the full length, without the
  // terminator.
  if (lpString == nullptr || cchMax <= 0) return length;
  // One place is kept for the terminator. A text of 5 characters with cchMax 4 copies 3 and
  // returns 3.
  const int copied = std::min(length, cchMax - 1);
  std::copy_n(entry->text.begin(), copied, lpString);
  lpString[copied] = u'\0';
  return copied;
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  auto entry = platform::Describe(uFlags, uIDNewItem, lpNewItem);
  if (!entry) return FailWith(ERROR_INVALID_MENU_HANDLE, FALSE);
  return Table().Append(hMenu, std::move(*entry)) ? TRUE : FailWith(ERROR_INVALID_MENU_HANDLE, FALSE);
}

BOOL ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  // uFlags does two jobs: it tells Replace how to read uPosition and gives the new entry its
  // state. The whole entry is replaced, so a checked item modified without MF_CHECKED loses its
  // check mark.
  auto entry = platform::Describe(uFlags, uIDNewItem, lpNewItem);
  if (!entry) return FailWith(ERROR_INVALID_MENU_HANDLE, FALSE);
  return Table().Replace(hMnu, uPosition, uFlags, std::move(*entry)) ? TRUE
                                                                     : FailWith(ERROR_MENU_ITEM_NOT_FOUND, FALSE);
}

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  // The submenu of a removed popup stays in the table under its own handle, so the caller can
  // attach it elsewhere or must destroy it. DeleteMenu passes true and destroys it too.
  return Table().Remove(hMenu, uPosition, uFlags, false) ? TRUE : FailWith(ERROR_MENU_ITEM_NOT_FOUND, FALSE);
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
  return Table().Remove(hMenu, uPosition, uFlags, true) ? TRUE : FailWith(ERROR_MENU_ITEM_NOT_FOUND, FALSE);
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  // uCheck carries both the lookup mode and the new state. Update does the lookup and the change
  // under one lock and returns the entry as it was, which supplies the previous check state.
  const auto before = Table().Update(hMenu, uIDCheckItem, uCheck, [uCheck](MenuEntry& entry) {
    entry.flags = (entry.flags & ~static_cast<UINT>(MF_CHECKED)) | (uCheck & MF_CHECKED);
  });
  return before ? (before->flags & MF_CHECKED) : platform::kNoItem;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  const auto before = Table().Update(hMenu, uIDEnableItem, uEnable, [uEnable](MenuEntry& entry) {
    // Both bits are cleared before the new ones go in, so a greyed item (1) set to MF_DISABLED (2)
    // ends as 2, not 3, and the call returns the old 1.
    entry.flags = (entry.flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  });
  return static_cast<BOOL>(before ? (before->flags & (MF_GRAYED | MF_DISABLED)) : platform::kNoItem);
}
