// Windows whose procedure records every message it gets, for tests of message order.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "win/kernel.h"
#include "win/user.h"

namespace usertest {

struct Recorded {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD thread;
};

// What a recording window does besides recording; nullopt leaves the message to DefWindowProcW.
using Reaction = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class Recorder {
 public:
  void Add(const Recorded& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(r);
  }
  std::vector<Recorded> All() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }
  // The messages recorded whose id is one of `ids`, in order.
  std::vector<Recorded> Only(std::initializer_list<UINT> ids) const {
    std::vector<Recorded> out;
    for (const auto& r : All())
      for (UINT id : ids)
        if (r.message == id) out.push_back(r);
    return out;
  }
  std::vector<UINT> Ids(std::initializer_list<UINT> ids) const {
    std::vector<UINT> out;
    for (const auto& r : Only(ids)) out.push_back(r.message);
    return out;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
  }

  Reaction reaction;

 private:
  mutable std::mutex mutex_;
  std::vector<Recorded> log_;
};

inline LRESULT RecordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  auto* recorder = reinterpret_cast<Recorder*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (recorder != nullptr) {
    recorder->Add(Recorded{hwnd, message, wParam, lParam, GetCurrentThreadId()});
    if (recorder->reaction)
      if (auto result = recorder->reaction(hwnd, message, wParam, lParam)) return *result;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

constexpr const char16_t* kRecordingClass = u"RecordingWindow";

// Registers a class for the calling program; 0 when it cannot.
inline ATOM RegisterTestClass(const char16_t* name, WNDPROC proc, UINT style = 0, int windowExtra = 0) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  description.style = style;
  description.lpfnWndProc = proc;
  description.cbWndExtra = windowExtra;
  description.lpszClassName = name;
  return RegisterClassExW(&description);
}

// Registers the recording class for the calling program (once per machine and program).
inline void RegisterRecordingClass() { RegisterTestClass(kRecordingClass, &RecordingProcedure, CS_DBLCLKS, 16); }

inline HWND CreateRecording(Recorder& recorder, DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr,
                            int id = 0, const char16_t* title = u"", RECT rect = {10, 20, 210, 170},
                            DWORD exStyle = 0) {
  RegisterRecordingClass();
  return CreateWindowExW(exStyle, kRecordingClass, title, style, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                         &recorder);
}

// Takes and dispatches every message waiting for the calling thread.
inline int Pump() {
  int count = 0;
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
    ++count;
  }
  return count;
}

}  // namespace usertest
