// The main dialog's stand-in for pod-link tests: a window on a user-interface thread of its own
// that pumps messages, hands WM_DEVICECHANGE to the manager, runs given work on its thread, and
// records every PodMessage with the payload it took from the manager.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "speaker/device/HidDeviceManager.h"
#include "win/user.h"

class PodTestWindow {
 public:
  struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool hadPayload;
    std::vector<BYTE> payload;
    UINT inputWhenPosted;  // the table's input as the window saw it on arrival
  };

  explicit PodTestWindow(HidDeviceManager& manager);
  ~PodTestWindow();

  HWND Window() const { return window_; }
  // Runs `work` on the window's thread and returns when it is done.
  void Run(const std::function<void()>& work);
  // Starts the pod link as the dialog does: target window, Start, notifications.
  int StartLink();
  void StopLink();

  std::vector<Received> Messages() const;
  std::vector<UINT> MessageIds() const;
  // Waits (real time) until `count` messages with that id were received.
  bool WaitFor(UINT message, std::size_t count = 1, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::size_t Count(UINT message) const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ThreadMain();

  HidDeviceManager& manager_;
  std::thread thread_;
  HWND window_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_ = false;
  std::vector<Received> received_;
};
