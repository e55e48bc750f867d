/*
 * Keeps the list of notification icons, each known by window and id, and plays the user's mouse on
 * them. Shell_NotifyIconW turns a program's request into Add, Modify or Delete; the mouse methods
 * compute where an icon stands, move the cursor there and post its callback message. The mutex
 * guards the icons and the remembered hover. It is not recursive, so it is released before Place
 * or a window call and taken again afterwards, with the icon looked up anew.
 */
#include "platform/shell/NotificationArea.h"

#include <algorithm>

#include "platform/files/HostError.h"
#include "platform/user/Screen.h"
#include "win/errors.h"
#include "win/shell.h"

namespace platform {
namespace {

constexpr int kClockWidth = 64;
constexpr int kIconSize = 16;
constexpr int kIconPitch = 22;  // an icon and the gap beside it

// Copies just the fields that the flags name, so a modification leaves the others as they were.
void Apply(NotificationArea::Icon& to, const NotificationArea::Icon& from, UINT flags) {
  if ((flags & NIF_MESSAGE) != 0) to.callbackMessage = from.callbackMessage;
  if ((flags & NIF_ICON) != 0) to.icon = from.icon;
  if ((flags & NIF_TIP) != 0) to.tip = from.tip;
}

// Right and bottom edges are outside, so a 16-pixel icon covers exactly 16 positions.
bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

// The caller must hold the mutex, and the index is good only until it is released.
std::optional<size_t> NotificationArea::IndexLocked(HWND hwnd, UINT id) const {
  for (size_t i = 0; i < icons_.size(); ++i)
    if (icons_[i].hwnd == hwnd && icons_[i].id == id) return i;
  return std::nullopt;
}

bool NotificationArea::Add(const Icon& icon, UINT flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Window and id together must stay unique, since every lookup stops at the first match.
  if (IndexLocked(icon.hwnd, icon.id)) return false;
  Icon added;
  added.hwnd = icon.hwnd;
  added.id = icon.id;
  Apply(added, icon, flags);
  icons_.push_back(std::move(added));
  return true;
}

bool NotificationArea::Modify(const Icon& icon, UINT flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto index = IndexLocked(icon.hwnd, icon.id);
  if (!index) return false;
  Apply(icons_[*index], icon, flags);
  return true;
}

bool NotificationArea::Delete(HWND hwnd, UINT id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto index = IndexLocked(hwnd, id);
  if (!index) return false;
  // Later icons move down one index and so one place to the right on screen.
  icons_.erase(icons_.begin() + static_cast<std::ptrdiff_t>(*index));
  return true;
}

std::vector<NotificationArea::Icon> NotificationArea::Icons() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return icons_;
}

std::optional<RECT> NotificationArea::Place(HWND hwnd, UINT id) const {
  std::optional<size_t> index;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    index = IndexLocked(hwnd, id);
  }
  if (!index) return std::nullopt;
  const SIZE screen = Machine::Current().Get<Screen>().Size();
  RECT place{};
  // Icons run leftwards from the clock, each centred in its pitch. On a screen 1024 wide, index 1
  // has its right edge at 1024 - 64 - 22 - 3 = 935 and its left at 919.
  place.right = screen.cx - kClockWidth - static_cast<int>(*index) * kIconPitch - (kIconPitch - kIconSize) / 2;
  place.left = place.right - kIconSize;
  place.top = screen.cy - Screen::kTaskBarHeight + (Screen::kTaskBarHeight - kIconSize) / 2;
  place.bottom = place.top + kIconSize;
  return place;
}

// Returns whether the icon exists, not whether a message was sent: an icon without a callback
// message still succeeds. The messages are posted, so the window handles them later, with the
// icon's id in wParam and the mouse message in lParam.
bool NotificationArea::Mouse(HWND hwnd, UINT id, std::initializer_list<UINT> messages) {
  const std::optional<RECT> place = Place(hwnd, id);
  if (!place) return false;
  SetCursorPos((place->left + place->right) / 2, (place->top + place->bottom) / 2);
  UINT callback = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto index = IndexLocked(hwnd, id);
    // The icon may have been deleted while the lock was released.
    if (!index) return false;
    callback = icons_[*index].callbackMessage;
  }
  if (callback != 0)
    for (UINT message : messages) PostMessageW(hwnd, callback, id, static_cast<LPARAM>(message));
  return true;
}

bool NotificationArea::Click(HWND hwnd, UINT id) { return Mouse(hwnd, id, {WM_LBUTTONDOWN, WM_LBUTTONUP}); }

bool NotificationArea::DoubleClick(HWND hwnd, UINT id) {
  return Mouse(hwnd, id, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP});
}

bool NotificationArea::RightClick(HWND hwnd, UINT id) { return Mouse(hwnd, id, {WM_RBUTTONDOWN, WM_RBUTTONUP}); }

bool NotificationArea::Hover(HWND hwnd, UINT id) {
  if (!Mouse(hwnd, id, {WM_MOUSEMOVE})) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  // Remembers the icon, not its tip, so a tip modified later is the one shown.
  hovered_ = std::make_pair(hwnd, id);
  return true;
}

std::optional<std::u16string> NotificationArea::ShownTip() const {
  const auto shown = ShownTipOf();
  if (!shown) return std::nullopt;
  return shown->tip;
}

// A tip shows only while the icon exists, the cursor is still inside its current place and the
// text is not empty. Moving the cursor away thus hides it without resetting the hover.
std::optional<NotificationArea::Hovered> NotificationArea::ShownTipOf() const {
  std::optional<std::pair<HWND, UINT>> hovered;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    hovered = hovered_;
  }
  if (!hovered) return std::nullopt;
  const std::optional<RECT> place = Place(hovered->first, hovered->second);
  POINT cursor{};
  GetCursorPos(&cursor);
  if (!place || !Contains(*place, cursor)) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto index = IndexLocked(hovered->first, hovered->second);
  if (!index || icons_[*index].tip.empty()) return std::nullopt;
  return Hovered{icons_[*index].tip, *place};
}

void NotificationArea::RestartShell() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    icons_.clear();
    hovered_.reset();
  }
  // Tells top-level windows that the taskbar is new, so programs can add their lost icons again.
  PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(u"TaskbarCreated"), 0, 0);
}

}  // namespace platform

BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData) {
  using platform::NotificationArea;
  if (lpData == nullptr || (lpData->cbSize != NOTIFYICONDATAW_SIZE_32 && lpData->cbSize != sizeof(NOTIFYICONDATAW)))
    return platform::FailWith(ERROR_INVALID_PARAMETER, FALSE);
  // All fields are copied whatever the flags say; Add and Modify then pick the flagged ones.
  NotificationArea::Icon icon;
  icon.hwnd = lpData->hWnd;
  icon.id = lpData->uID;
  icon.callbackMessage = lpData->uCallbackMessage;
  icon.icon = lpData->hIcon;
  // A tip that fills its array is cut to leave room for the terminator.
  const WCHAR* tip = lpData->szTip;
  icon.tip.assign(tip, std::find(tip, tip + std::size(lpData->szTip) - 1, u'\0'));
  NotificationArea& area = NotificationArea::Current();
  // Stays false for an unknown message, which therefore fails like a refused request.
  bool done = false;
  switch (dwMessage) {
    case NIM_ADD:
      done = area.Add(icon, lpData->uFlags);
      break;
    case NIM_MODIFY:
      done = area.Modify(icon, lpData->uFlags);
      break;
    case NIM_DELETE:
      done = area.Delete(icon.hwnd, icon.id);
      break;
    default:
      break;
  }
  return done ? TRUE : FALSE;
}
