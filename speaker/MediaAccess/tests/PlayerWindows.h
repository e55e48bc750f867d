// Main windows of outside players for the manager tests: another program on the machine whose
// windows have the players' classes, stay or close on WM_CLOSE, and log the messages they get.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/user/SimulatedProgram.h"
#include "win/user.h"

class PlayerWindows {
 public:
  enum class OnClose { Close, Stay };

  PlayerWindows() : program_(u"players.exe") {}

  // A new window goes to the top of the Z order.
  HWND Open(const std::u16string& windowClass, const std::u16string& title = u"Player", bool visible = true,
            OnClose onClose = OnClose::Close);
  void Close(HWND window);
  void Raise(HWND window);
  void SetTitle(HWND window, const std::u16string& title);
  // WM_CLOSE, WM_QUIT and WM_DESTROY as the windows received them, oldest first.
  std::vector<UINT> Received(HWND window) const;

 private:
  struct Logged {
    HWND window;
    UINT message;
  };

  mutable std::mutex mutex_;
  std::vector<Logged> log_;
  platform::SimulatedProgram program_;
};
