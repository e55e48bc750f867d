/*
 * Turns simulated mouse and keyboard actions into input messages on the target window's thread
 * queue. An action records its effect in the window manager's shared input state, the cursor or
 * the key bytes, and PostMouse or PostKey derives the target, message and flags from that state.
 * Clicks and typed text are built from these single steps. The state changes even when no window
 * can receive the message.
 */
#include "platform/user/Input.h"

#include <chrono>
#include <cstdlib>

#include "platform/user/KeyLayout.h"
#include "win/kernel.h"

namespace platform {

namespace {

constexpr auto kDoubleClickTime = std::chrono::milliseconds(500);

UINT DownMessage(int button) {
  return button == VK_RBUTTON ? WM_RBUTTONDOWN : button == VK_MBUTTON ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
}
}  // namespace

Input::Input(Machine& machine) : manager_(machine.Get<WindowManager>()) {}

WPARAM Input::MouseKeys(const WindowManager::Locked& locked) const {
  const auto& keys = manager_.Inputs(locked).keys;
  WPARAM flags = 0;
  if ((keys[VK_LBUTTON] & 0x80) != 0) flags |= MK_LBUTTON;
  if ((keys[VK_RBUTTON] & 0x80) != 0) flags |= MK_RBUTTON;
  if ((keys[VK_MBUTTON] & 0x80) != 0) flags |= MK_MBUTTON;
  if ((keys[VK_SHIFT] & 0x80) != 0) flags |= MK_SHIFT;
  if ((keys[VK_CONTROL] & 0x80) != 0) flags |= MK_CONTROL;
  return flags;
}

void Input::PostMouse(UINT message) {
  {
    const auto locked = manager_.Lock();
    const auto& input = manager_.Inputs(locked);
    const POINT at = input.cursor;
    HWND target = input.capture != nullptr ? input.capture : manager_.WindowAt(locked, at);
    auto window = manager_.Find(locked, target);
    if (!window || window->threadId == 0) return;
    const MessageMoment now = manager_.Now(locked);
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
      // A second press makes a double click with the same button and window, within 500 ms and
      // half the metric each way: a metric of 4 allows 2 pixels.
      const bool again = lastDown_.message == message && lastDown_.hwnd == target &&
                         now.uptime - lastDown_.when <= kDoubleClickTime &&
                         std::abs(at.x - lastDown_.at.x) <= manager_.GetScreen().Metric(SM_CXDOUBLECLK) / 2 &&
                         std::abs(at.y - lastDown_.at.y) <= manager_.GetScreen().Metric(SM_CYDOUBLECLK) / 2;
      lastDown_ = ButtonPress{message, target, at, now.uptime};
      if (again && (window->windowClass->style & CS_DBLCLKS) != 0) {
        // The offset of 2 fits the three buttons, such as WM_RBUTTONDOWN 0x0204 to 0x0206.
        // Clearing lastDown_ makes a third quick press a plain one.
        message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        lastDown_ = ButtonPress{};
      }
    }
    const POINT origin = manager_.ClientOrigin(locked, *window);
    // Points left of or above the client area wrap into 16 bits: 95 against an origin of 100 gives
    // -5, or 0xFFFB, to be read back as signed.
    const LPARAM position =
        MAKELPARAM(static_cast<WORD>(at.x - origin.x), static_cast<WORD>(at.y - origin.y));
    MessageQueue* queue = manager_.ExistingQueue(locked, window->threadId);
    if (queue == nullptr) return;
    queue->PostInput(MSG{target, message, MouseKeys(locked), position, now.Tick(), at});
  }
  manager_.GetKernel().WakeWaiters();
}

HCURSOR Input::Cursor() const {
  const auto locked = manager_.Lock();
  return manager_.Inputs(locked).shape;
}

void Input::MoveTo(POINT screenPoint) {
  {
    const auto locked = manager_.Lock();
    manager_.Inputs(locked).cursor = screenPoint;
  }
  PostMouse(WM_MOUSEMOVE);
}

void Input::ButtonDown(int button) {
  {
    const auto locked = manager_.Lock();
    // Set before posting, so the message's own flags include this button; ButtonUp clears it
    // first, so its message leaves it out.
    manager_.Inputs(locked).keys[static_cast<std::size_t>(button)] |= 0x80;
  }
  PostMouse(DownMessage(button));
}

void Input::ButtonUp(int button) {
  {
    const auto locked = manager_.Lock();
    manager_.Inputs(locked).keys[static_cast<std::size_t>(button)] &= static_cast<BYTE>(~0x80);
  }
  PostMouse(DownMessage(button) + 1);
}

void Input::ClickAt(POINT screenPoint, int button) {
  MoveTo(screenPoint);
  ButtonDown(button);
  ButtonUp(button);
}

void Input::Click(HWND hwnd, int button) {
  RECT client{};
  GetClientRect(hwnd, &client);
  ClickClient(hwnd, POINT{client.right / 2, client.bottom / 2}, button);
}

void Input::ClickClient(HWND hwnd, POINT clientPoint, int button) {
  ClientToScreen(hwnd, &clientPoint);
  ClickAt(clientPoint, button);
}

void Input::PostKey(int vk, bool down, WCHAR packet) {
  {
    const auto locked = manager_.Lock();
    auto& input = manager_.Inputs(locked);
    auto& keys = input.keys;
    BYTE& key = keys[static_cast<std::size_t>(vk & 0xFF)];
    const bool wasDown = (key & 0x80) != 0;
    // The toggle bit flips on the first press, not on repeats while the key is held.
    if (down && !wasDown) key ^= 0x01;
    key = static_cast<BYTE>(down ? (key | 0x80) : (key & ~0x80));
    auto foreground = manager_.Find(locked, input.foreground);
    if (!foreground) return;
    MessageQueue* foregroundQueue = manager_.ExistingQueue(locked, foreground->threadId);
    if (foregroundQueue == nullptr) return;
    MessageQueue& queue = *foregroundQueue;
    // The key byte is already cleared when Alt itself is released, so that case is added to keep
    // it counted as an Alt key.
    const bool alt = (keys[VK_MENU] & 0x80) != 0 || (vk == VK_MENU && !down);
    const bool control = (keys[VK_CONTROL] & 0x80) != 0;
    HWND target = queue.focus != nullptr ? queue.focus : queue.active;
    if (target == nullptr) return;
    // Without a focus window, keys go to the active window as system key messages. With focus, Alt
    // makes them system keys unless Ctrl is down too.
    const bool system = queue.focus == nullptr || (alt && !control);
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    if (system) message += WM_SYSKEYDOWN - WM_KEYDOWN;
    DWORD flags = 1;  // repeat count
    if (alt) flags |= 1u << 29;
    // Bit 30 is the previous state and bit 31 the release, so a plain press has 0x00000001 and its
    // release 0xC0000001.
    if (wasDown) flags |= 1u << 30;
    if (!down) flags |= 1u << 31;
    // A packet carries its character above the key code: U+20AC with VK_PACKET (0xE7) gives
    // 0x20AC00E7.
    const WPARAM wParam = static_cast<WPARAM>(vk) | (static_cast<WPARAM>(packet) << 16);
    const MessageMoment now = manager_.Now(locked);
    queue.PostInput(MSG{target, message, wParam, static_cast<LPARAM>(flags), now.Tick(), now.cursor});
  }
  manager_.GetKernel().WakeWaiters();
}

void Input::KeyDown(int vk) { PostKey(vk, true, 0); }
void Input::KeyUp(int vk) { PostKey(vk, false, 0); }

void Input::Press(int vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void Input::Packet(WCHAR character, bool down) { PostKey(VK_PACKET, down, character); }

void Input::Type(std::u16string_view text) {
  for (WCHAR c : text) {
    auto stroke = KeyLayout::StrokeFor(c);
    // A character with no keystroke in the layout goes as a packet pair and leaves Shift alone.
    if (!stroke) {
      Packet(c, true);
      Packet(c, false);
      continue;
    }
    bool shiftHeld = false;
    {
      const auto locked = manager_.Lock();
      shiftHeld = (manager_.Inputs(locked).keys[VK_SHIFT] & 0x80) != 0;
    }
    // A Shift already held is neither pressed again nor released afterwards.
    const bool needShift = stroke->shift && !shiftHeld;
    if (needShift) KeyDown(VK_SHIFT);
    Press(stroke->vk);
    if (needShift) KeyUp(VK_SHIFT);
  }
}

}  // namespace platform
