// Key state, the cursor, synthesised input and the translation of keys into characters.
#include <utility>

#include "platform/user/Input.h"
#include "platform/user/KeyLayout.h"
#include "platform/user/Messaging.h"
#include "platform/user/WindowManager.h"
#include "win/errors.h"
#include "win/kernel.h"

using platform::Input;
using platform::KeyLayout;
using platform::WindowManager;

namespace {

// Moves the down bit 0x80 up to the sign bit, so a pressed key reads as negative, and leaves the
// toggle bit in place: 0x81 becomes 0x8001.
SHORT KeyStateWord(BYTE state) {
  return static_cast<SHORT>(((state & 0x80) != 0 ? 0x8000 : 0) | (state & 0x01));
}

// Keeps the index inside the 256 entries of a key table; callers answer 0 for other values.
bool KeyIndexValid(int vk) { return vk >= 0 && vk < 256; }

Input& MachineInput() { return platform::Machine::Current().Get<Input>(); }

// One mouse event of SendInput: where it moves the cursor and the buttons it presses.
void SendMouse(const MOUSEINPUT& mouse) {
  Input& input = MachineInput();
  // The move comes before the buttons, so an event that carries both presses at the new position.
  if ((mouse.dwFlags & MOUSEEVENTF_MOVE) != 0) {
    POINT at{};
    GetCursorPos(&at);
    if ((mouse.dwFlags & MOUSEEVENTF_ABSOLUTE) != 0) {
      // Absolute positions run from 0 to 65535 across the screen.
      at.x = MulDiv(mouse.dx, GetSystemMetrics(SM_CXSCREEN), 65536);
      // On a screen 1080 high, 32768 gives 32768 * 1080 / 65536 = 540, the middle.
      at.y = MulDiv(mouse.dy, GetSystemMetrics(SM_CYSCREEN), 65536);
    } else {
      // Relative motion is added to the position read above, pixel for pixel.
      at.x += mouse.dx;
      at.y += mouse.dy;
    }
    input.MoveTo(at);
  }
  struct Button {
    DWORD down;
    DWORD up;
    int vk;
  };
  constexpr Button kButtons[] = {{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, VK_LBUTTON},
                                 {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, VK_RBUTTON},
                                 {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, VK_MBUTTON}};
  // Down is tested before up, so an event with both flags of one button makes a whole click.
  for (const Button& b : kButtons) {
    if ((mouse.dwFlags & b.down) != 0) input.ButtonDown(b.vk);
    if ((mouse.dwFlags & b.up) != 0) input.ButtonUp(b.vk);
  }
}

// With KEYEVENTF_UNICODE the character travels in wScan and wVk is ignored; the key-up flag counts
// in both forms.
void SendKey(const KEYBDINPUT& key) {
  Input& input = MachineInput();
  const bool down = (key.dwFlags & KEYEVENTF_KEYUP) == 0;
  if ((key.dwFlags & KEYEVENTF_UNICODE) != 0)
    input.Packet(key.wScan, down);
  else if (down)
    input.KeyDown(key.wVk);
  else
    input.KeyUp(key.wVk);
}

}  // namespace

// Reads the calling thread's own table, which follows the input messages it has taken. A key
// pressed since then, with its message still waiting, does not show here, while GetAsyncKeyState
// reads the table shared by the whole machine.
SHORT GetKeyState(int nVirtKey) {
  if (!KeyIndexValid(nVirtKey)) return 0;
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  return KeyStateWord(manager.Queue(locked, GetCurrentThreadId()).keys[static_cast<std::size_t>(nVirtKey)]);
}

SHORT GetAsyncKeyState(int vKey) {
  if (!KeyIndexValid(vKey)) return 0;
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  // Drops the toggle bit and reports only whether the key is down.
  return static_cast<SHORT>(KeyStateWord(manager.Inputs(locked).keys[static_cast<std::size_t>(vKey)]) & 0x8000);
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (lpPoint == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  *lpPoint = manager.Inputs(locked).cursor;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  // Hands back the previous shape so that the caller can restore it later.
  return std::exchange(manager.Inputs(locked).shape, hCursor);
}

HCURSOR GetCursor() {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  return manager.Inputs(locked).shape;
}

// Takes the same path as a mouse move of SendInput, through Input::MoveTo.
BOOL SetCursorPos(int X, int Y) {
  MachineInput().MoveTo(POINT{X, Y});
  return TRUE;
}

UINT SendInput(UINT cInputs, LPINPUT pInputs, int cbSize) {
  // A cbSize other than this INPUT's size would put the array elements at wrong offsets, so
  // nothing is sent.
  if (pInputs == nullptr || cbSize != static_cast<int>(sizeof(INPUT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (UINT i = 0; i < cInputs; ++i) {
    const INPUT& in = pInputs[i];
    if (in.type == INPUT_KEYBOARD)
      SendKey(in.ki);
    else if (in.type == INPUT_MOUSE)
      SendMouse(in.mi);
    else {
      SetLastError(ERROR_INVALID_PARAMETER);
      // Events before the unknown one have been delivered already, so their count is returned: a
      // bad third event gives 2.
      return i;
    }
  }
  return cInputs;
}

BOOL TranslateMessage(const MSG* lpMsg) {
  if (lpMsg == nullptr) return FALSE;
  const UINT message = lpMsg->message;
  // Key-up messages report TRUE although they make no character; messages other than keys report
  // FALSE.
  if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return (message == WM_KEYUP || message == WM_SYSKEYUP) ? TRUE : FALSE;
  const int vk = static_cast<int>(lpMsg->wParam & 0xFF);
  WCHAR character = 0;
  if (vk == VK_PACKET) {
    // A packet carries its character in the high word of wParam and so skips the layout and the
    // modifiers.
    character = static_cast<WCHAR>(HIWORD(lpMsg->wParam));
  } else {
    KeyLayout::Modifiers modifiers;
    // GetKeyState takes the manager's lock itself, so the modifiers are read before the lock below
    // is taken. Caps Lock counts by its toggle bit, the other two by being held down.
    modifiers.shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    modifiers.control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    modifiers.capsLock = (GetKeyState(VK_CAPITAL) & 0x0001) != 0;
    character = KeyLayout::CharacterOf(vk, modifiers);
  }
  if (character != 0) {
    // A key that came as WM_SYSKEYDOWN keeps its system form as a character.
    const UINT charMessage = message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    auto& manager = WindowManager::Current();
    {
      const auto locked = manager.Lock();
      auto& queue = manager.Queue(locked, GetCurrentThreadId());
      const auto now = manager.Now(locked);
      // Posted, so it comes before the input still waiting (the key's own WM_KEYUP among it).
      queue.Post(MSG{lpMsg->hwnd, charMessage, character, lpMsg->lParam, now.Tick(), lpMsg->pt},
                 manager.PostLimit(locked));
    }
  }
  return TRUE;
}
