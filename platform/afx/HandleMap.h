// The objects of the calling thread's windows: permanent ones, attached by their owners, and
// temporary ones the framework makes for windows nobody attached, dropped when the thread goes
// idle. One map per thread, as windows belong to threads.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "win/types.h"

class CWnd;
class CGdiObject;
class CMenu;

namespace afx {

class HandleMap {
 public:
  static HandleMap& OfThread();

  CWnd* Permanent(HWND hwnd) const;
  void Add(HWND hwnd, CWnd* wnd);
  void Remove(HWND hwnd);
  // The permanent object, else a temporary one made now.
  CWnd* Find(HWND hwnd);
  // A temporary wrapper of a drawing object, by handle and wrapper type.
  CGdiObject* FindGdi(HGDIOBJ handle, const void* type, std::unique_ptr<CGdiObject> (*make)());
  // A temporary wrapper of a menu.
  CMenu* FindMenu(HMENU menu);
  // Drops the temporary window, drawing and menu objects; their handles stay as they are.
  void DropTemporary();

 private:
  std::unordered_map<HWND, CWnd*> permanent_;
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary_;
  std::map<std::pair<HGDIOBJ, const void*>, std::unique_ptr<CGdiObject>> temporaryGdi_;
  std::unordered_map<HMENU, std::unique_ptr<CMenu>> temporaryMenus_;
};

// The message the calling thread's framework procedure is handling, for CWnd::Default.
struct CurrentMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;

  static CurrentMessage& OfThread();
};

}  // namespace afx
