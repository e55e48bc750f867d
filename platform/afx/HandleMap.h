// The objects of the calling thread's windows: permanent ones, attached by their owners, and
// temporary ones the framework makes for windows nobody attached, dropped when the thread goes
// idle. One map per thread, as windows belong to threads.
#pragma once

#include <memory>
#include <unordered_map>

#include "win/types.h"

class CWnd;

namespace afx {

class HandleMap {
 public:
  static HandleMap& OfThread();

  CWnd* Permanent(HWND hwnd) const;
  void Add(HWND hwnd, CWnd* wnd);
  void Remove(HWND hwnd);
  // The permanent object, else a temporary one made now.
  CWnd* Find(HWND hwnd);
  void DropTemporary();

 private:
  std::unordered_map<HWND, CWnd*> permanent_;
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary_;
};

// The message the calling thread's framework procedure is handling, for CWnd::Default.
struct CurrentMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;

  static CurrentMessage& OfThread();
};

}  // namespace afx
