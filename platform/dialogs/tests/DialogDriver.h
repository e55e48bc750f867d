// Driving a modeless dialog on the test's thread: the machine's input, then the messages it
// caused through the dialog manager, paints included.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <iterator>
#include <thread>

#include "platform/gdi/Screenshot.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "win/gdi.h"
#include "win/user.h"

namespace dialogtest {

inline void Pump(HWND dialog) {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
}

// Presses the keys together (down in order, up in reverse) and lets the dialog take them.
inline void Press(platform::Input& input, HWND dialog, std::initializer_list<int> keys) {
  for (int key : keys) input.KeyDown(key);
  for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) input.KeyUp(*it);
  Pump(dialog);
}

// A modeless dialog from a template of the test's resources, shown in the foreground and painted;
// null when it could not be made.
inline HWND ShowModeless(int id, DLGPROC proc) {
  const HWND dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(id), nullptr, proc, 0);
  if (dialog == nullptr) return nullptr;
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  UpdateWindow(dialog);
  Pump(dialog);
  return dialog;
}

// For a dialog run by another thread: waits until no window of it waits for WM_PAINT and its
// thread is back in its loop (a sent message is answered only there), so no paint is half done.
inline void WaitPainted(HWND dialog) {
  for (int i = 0; i < 2000; ++i) {
    RECT pending{};
    bool clean = GetUpdateRect(dialog, &pending, FALSE) == FALSE;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
      clean = clean && GetUpdateRect(child, &pending, FALSE) == FALSE;
    SendMessageW(dialog, WM_NULL, 0, 0);
    if (clean) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The colour of a point of a control as the dialog's picture shows it.
inline COLORREF PixelOf(HWND dialog, HWND control, POINT at) {
  const platform::Surface picture = platform::Screenshot::Window(dialog);
  RECT window{};
  GetWindowRect(dialog, &window);
  ClientToScreen(control, &at);
  const platform::Bgra c = picture.At(at.x - window.left, at.y - window.top);
  return RGB(c.r, c.g, c.b);
}

// A control's client area within the picture of its dialog's window.
inline RECT ClientAreaIn(HWND control, HWND dialog) {
  RECT client{};
  GetClientRect(control, &client);
  POINT origin{0, 0};
  ClientToScreen(control, &origin);
  RECT window{};
  GetWindowRect(dialog, &window);
  OffsetRect(&client, origin.x - window.left, origin.y - window.top);
  return client;
}

// A test's machine and the modeless dialog it drives (made by the test's SetUp, destroyed here).
template <class Base = ::testing::Test>
class DialogFixture : public Base {
 protected:
  void TearDown() override {
    if (dialog != nullptr) DestroyWindow(dialog);
  }
  HWND Item(int id) const { return GetDlgItem(dialog, id); }
  platform::Input& input() { return machine->template Get<platform::Input>(); }
  // Paints what waits for it and takes the messages waiting.
  void Settle() {
    UpdateWindow(dialog);
    Pump(dialog);
  }
  void Click(int id) {
    input().Click(Item(id));
    Settle();
  }
  void Press(std::initializer_list<int> keys) {
    dialogtest::Press(input(), dialog, keys);
    Settle();
  }
  COLORREF PixelOf(int id, POINT at) { return dialogtest::PixelOf(dialog, Item(id), at); }

  platform::TestMachine machine;
  HWND dialog = nullptr;
};

}  // namespace dialogtest
