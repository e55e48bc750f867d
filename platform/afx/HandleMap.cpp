/*
 * Finds the wrapper object for a handle on the calling thread, trying the windows registered
 * through Add first and otherwise making a wrapper that the map owns. Registered windows are held
 * as bare pointers, so whoever adds one must remove it before the object dies. A wrapper made here
 * keeps its address until DropTemporary, so no pointer to one may be used after that call.
 */
#include "platform/afx/HandleMap.h"

#include "afx/CGdiObject.h"
#include "afx/CMenu.h"
#include "afx/CWnd.h"

namespace afx {

HandleMap& HandleMap::OfThread() {
  thread_local HandleMap map;
  return map;
}

CWnd* HandleMap::Permanent(HWND hwnd) const {
  const auto it = permanent_.find(hwnd);
  return it == permanent_.end() ? nullptr : it->second;
}

void HandleMap::Add(HWND hwnd, CWnd* wnd) { permanent_[hwnd] = wnd; }

void HandleMap::Remove(HWND hwnd) { permanent_.erase(hwnd); }

CWnd* HandleMap::Find(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  if (CWnd* wnd = Permanent(hwnd)) return wnd;
  auto& temporary = temporary_[hwnd];
  if (!temporary) {
    temporary = std::make_unique<CWnd>();
    temporary->m_hWnd = hwnd;
  }
  return temporary.get();
}

CGdiObject* HandleMap::FindGdi(HGDIOBJ handle, const void* type, std::unique_ptr<CGdiObject> (*make)()) {
  if (handle == nullptr) return nullptr;
  // The wrapper type is part of the key, so one handle requested as two types gets two objects,
  // and `make` runs just for the first request of each pair.
  auto& temporary = temporaryGdi_[{handle, type}];
  if (!temporary) {
    temporary = make();
    temporary->m_hObject = handle;
  }
  return temporary.get();
}

CMenu* HandleMap::FindMenu(HMENU menu) {
  if (menu == nullptr) return nullptr;
  auto& temporary = temporaryMenus_[menu];
  if (!temporary) {
    temporary = std::make_unique<CMenu>();
    temporary->m_hMenu = menu;
  }
  return temporary.get();
}

void HandleMap::DropTemporary() {
  for (auto& [hwnd, wnd] : temporary_) wnd->m_hWnd = nullptr;  // the window is not theirs to destroy
  temporary_.clear();
  for (auto& [key, object] : temporaryGdi_) object->m_hObject = nullptr;
  temporaryGdi_.clear();
  for (auto& [menu, object] : temporaryMenus_) object->m_hMenu = nullptr;
  temporaryMenus_.clear();
}

CurrentMessage& CurrentMessage::OfThread() {
  thread_local CurrentMessage current;
  return current;
}

}  // namespace afx
