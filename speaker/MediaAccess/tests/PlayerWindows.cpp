/*
 * Opens windows that belong to a separate simulated program and logs the closing messages they
 * get. Work on a window is handed to that program through Run, while the log is shared between the
 * window handlers and Received under one mutex.
 */
#include "speaker/MediaAccess/tests/PlayerWindows.h"

#include <optional>

HWND PlayerWindows::Open(const std::u16string& windowClass, const std::u16string& title, bool visible,
                         OnClose onClose) {
  // The handler keeps a pointer to this object. program_ is the last member and so is destroyed
  // first, while the log and mutex still exist.
  const auto handler = [this, onClose](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_CLOSE || message == WM_QUIT || message == WM_DESTROY) {
      const std::lock_guard lock(mutex_);
      log_.push_back({window, message});
    }
    if (message == WM_CLOSE && onClose == OnClose::Stay) return 0;  // its user cancelled the save prompt
    return std::nullopt;
  };
  return program_.CreateWindow(windowClass, title, handler, WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0));
}

void PlayerWindows::Close(HWND window) {
  // Windows lets only the creating thread destroy a window. This sends no WM_CLOSE, so a window
  // set to Stay goes too.
  program_.Run([window] { DestroyWindow(window); });
}

void PlayerWindows::Raise(HWND window) {
  program_.Run([window] { SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); });
}

void PlayerWindows::SetTitle(HWND window, const std::u16string& title) {
  program_.Run([window, &title] { SetWindowTextW(window, title.c_str()); });
}

std::vector<UINT> PlayerWindows::Received(HWND window) const {
  const std::lock_guard lock(mutex_);
  std::vector<UINT> messages;
  for (const Logged& entry : log_)
    if (entry.window == window) messages.push_back(entry.message);
  return messages;
}
