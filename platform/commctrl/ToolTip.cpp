// The tool tip control, "tooltips_class32". Its owner relays mouse messages to it
// (TTM_RELAYEVENT); when the cursor rests on a tool for 500 ms of the machine clock, the tip asks
// the tool's window for the text (TTN_NEEDTEXTW, idFrom the tool's id: its HWND under
// TTF_IDISHWND), copies it and shows it in a topmost window below the cursor, wrapped at the
// maximum width, until the cursor leaves the tool.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/CommonControls.h"
#include "platform/gdi/SystemFonts.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/resources.h"

namespace platform {
namespace {

// The show timer is stopped at its first tick; the leave timer keeps ticking while the tip shows.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kLeaveTimer = 2;
constexpr UINT kRestTime = 500;
// The leave check polls, because no relayed message need come when the cursor moves off to another
// window.
constexpr UINT kLeaveCheck = 100;
constexpr int kMargin = 3;

// A null resource means that the text is the tool's own copy in text; otherwise resource decides
// and text stays empty.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  LPWSTR resource = nullptr;  // a string id with `instance`, or LPSTR_TEXTCALLBACKW
  std::u16string text;
  LPARAM lParam = 0;

  // Where the tool is on the screen.
  RECT ScreenRect() const {
    RECT r{};
    if ((flags & TTF_IDISHWND) != 0) {
      GetWindowRect(reinterpret_cast<HWND>(id), &r);
      return r;
    }
    r = rect;
    // The RECT is passed as its two corner points; the null target window stands for the screen.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  bool Same(HWND owner, UINT_PTR toolId) const { return hwnd == owner && id == toolId; }
};

// State of one tip window, kept in the window's extra bytes from WM_NCCREATE to WM_NCDESTROY.
// under is an index into tools, so it must be reset before tools are erased.
struct ToolTip {
  std::vector<Tool> tools;
  bool active = true;
  // Negative means a single line with no wrapping.
  int maxWidth = -1;
  std::optional<size_t> under;  // the tool the cursor is on
  std::u16string text;          // what shows
  // May belong to whoever sent WM_SETFONT, so only ownFont is ever deleted here.
  HFONT font = nullptr;
  HFONT ownFont = nullptr;
};

ToolTip* StateOf(HWND hwnd) { return reinterpret_cast<ToolTip*>(GetWindowLongPtrW(hwnd, 0)); }

// Where tools overlap, the one added first wins.
std::optional<size_t> ToolAt(const ToolTip& tip, POINT screen) {
  for (size_t i = 0; i < tip.tools.size(); ++i) {
    const RECT r = tip.tools[i].ScreenRect();
    if (PtInRect(&r, screen)) return i;
  }
  return std::nullopt;
}

void Hide(HWND hwnd, ToolTip& tip) {
  KillTimer(hwnd, kShowTimer);
  KillTimer(hwnd, kLeaveTimer);
  // Forgetting the tool makes the next mouse move over it count as new and start a fresh wait.
  tip.under.reset();
  if (IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_HIDE);
}

// The tool's text now: its own, a string resource, or what its window answers to TTN_NEEDTEXTW.
std::u16string TextOf(HWND hwnd, const Tool& tool) {
  HINSTANCE instance = tool.instance;
  LPWSTR text = tool.resource;
  if (text == LPSTR_TEXTCALLBACKW) {
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = hwnd;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_NEEDTEXTW;
    // Points at the built-in buffer beforehand, so an owner that only fills szText need not set
    // the pointer.
    info.lpszText = info.szText;
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    if (info.lpszText == info.szText) {
      // Ends the text even if the owner filled the buffer to its last character.
      info.szText[std::size(info.szText) - 1] = u'\0';
      return info.szText;
    }
    // The owner put in another pointer: a string of its own or a resource id with hinst, both
    // handled below.
    instance = info.hinst;
    text = info.lpszText;
  } else if (text == nullptr) {
    return tool.text;
  }
  // Null would also pass as a resource id, so it is sorted out first. A second request for a
  // callback gives no text rather than asking again.
  if (text == nullptr || text == LPSTR_TEXTCALLBACKW) return {};
  if (IS_INTRESOURCE(text)) {
    // Zeroed, so if nothing is loaded the text is empty and no tip shows; the buffer has room for
    // 1023 characters.
    WCHAR buffer[1024] = {};
    LoadStringW(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), buffer, 1024);
    return buffer;
  }
  return text;
}

// Show measures and Paint draws with these same flags; if they differed, the text might not fit
// its window.
UINT TextFormat(HWND hwnd, const ToolTip& tip) {
  UINT format = DT_LEFT | DT_EXPANDTABS;
  format |= tip.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE;
  if ((GetWindowLongW(hwnd, GWL_STYLE) & TTS_NOPREFIX) != 0) format |= DT_NOPREFIX;
  return format;
}

void Show(HWND hwnd, ToolTip& tip, const Tool& tool) {
  tip.text = TextOf(hwnd, tool);
  if (tip.text.empty()) return;
  // Measures on a memory DC, since the window gets its size only afterwards.
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, tip.font);
  // The width goes in as the limit for wrapping; DT_CALCRECT writes back the size the text really
  // needs.
  RECT text{0, 0, tip.maxWidth >= 0 ? tip.maxWidth : 0, 0};
  DrawTextW(dc, tip.text.c_str(), static_cast<int>(tip.text.size()), &text, TextFormat(hwnd, tip) | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Adds the margin and a one-pixel frame on both sides: text 100 wide gives 100 + 6 + 2 = 108.
  const int width = text.right - text.left + 2 * kMargin + 2;
  const int height = text.bottom - text.top + 2 * kMargin + 2;
  POINT cursor{};
  GetCursorPos(&cursor);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Pulls the tip left to fit: with a screen of 1024, a width of 108 and the cursor at 1000, x is
  // 916. The outer max keeps the left edge visible when the tip is wider than the screen.
  int x = std::max(0, std::min(cursor.x, screenWidth - width));
  int y = cursor.y + GetSystemMetrics(SM_CYCURSOR) * 2 / 3;
  // With no room below, the tip goes above the cursor instead.
  if (y + height > screenHeight) y = cursor.y - height;
  SetWindowPos(hwnd, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  SetTimer(hwnd, kLeaveTimer, kLeaveCheck, nullptr);
}

// A mouse message the owner relayed: the cursor on a new tool starts the wait for the tip.
void Relay(HWND hwnd, ToolTip& tip, const MSG& msg) {
  if (msg.message != WM_MOUSEMOVE) {
    // Button and wheel messages lie in this range, so a click or a turn of the wheel takes the tip
    // away and stops a wait.
    if (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MOUSELAST) Hide(hwnd, tip);
    return;
  }
  // The message's pt is in screen coordinates, as ToolAt needs; its lParam would be relative to a
  // window.
  const std::optional<size_t> at = ToolAt(tip, msg.pt);
  if (at == tip.under && IsWindowVisible(hwnd)) return;
  if (at != tip.under) Hide(hwnd, tip);
  tip.under = at;
  // Setting a timer that already runs restarts it, so each move on the tool puts the tip off until
  // the cursor has rested for the full 500 ms.
  if (at && tip.active) SetTimer(hwnd, kShowTimer, kRestTime, nullptr);
}

void Timer(HWND hwnd, ToolTip& tip, UINT_PTR id) {
  POINT cursor{};
  // Asks for the cursor afresh, as it may have left the tool since the last relayed move.
  GetCursorPos(&cursor);
  const std::optional<size_t> at = ToolAt(tip, cursor);
  if (id == kShowTimer) {
    // Window timers repeat until killed, and the wait should end only once.
    KillTimer(hwnd, kShowTimer);
    if (at && at == tip.under && tip.active) Show(hwnd, tip, tip.tools[*at]);
  } else if (id == kLeaveTimer && at != tip.under) {
    Hide(hwnd, tip);
  }
}

void Paint(HWND hwnd, const ToolTip& tip) {
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(hwnd, &paint);
  RECT client{};
  GetClientRect(hwnd, &client);
  // Fills everything in the text colour, then all but the outermost pixel in the background
  // colour, which leaves a thin frame.
  FillRect(dc, &client, GetSysColorBrush(COLOR_INFOTEXT));
  RECT inside = client;
  InflateRect(&inside, -1, -1);
  FillRect(dc, &inside, GetSysColorBrush(COLOR_INFOBK));
  InflateRect(&inside, -kMargin, -kMargin);
  const HGDIOBJ old = SelectObject(dc, tip.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  DrawTextW(dc, tip.text.c_str(), static_cast<int>(tip.text.size()), &inside, TextFormat(hwnd, tip));
  SelectObject(dc, old);
  EndPaint(hwnd, &paint);
}

LRESULT AddTool(ToolTip& tip, const TTTOOLINFOW* info) {
  // Takes the shorter structure without lParam as well; that field is read further down only if
  // cbSize covers it.
  if (info == nullptr || info->cbSize < offsetof(TTTOOLINFOW, lParam)) return FALSE;
  Tool tool;
  tool.flags = info->uFlags;
  tool.hwnd = info->hwnd;
  tool.id = info->uId;
  tool.rect = info->rect;
  tool.instance = info->hinst;
  // A null text counts as a resource id here, so no string is built from null; the tool then has
  // empty text and shows no tip.
  if (info->lpszText == LPSTR_TEXTCALLBACKW || IS_INTRESOURCE(info->lpszText))
    tool.resource = info->lpszText;
  else
    tool.text = info->lpszText;
  if (info->cbSize >= offsetof(TTTOOLINFOW, lpReserved)) tool.lParam = info->lParam;
  tip.tools.push_back(std::move(tool));
  return TRUE;
}

LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ToolTip* tip = StateOf(hwnd);
  if (tip == nullptr) {
    // Messages may come before WM_NCCREATE or after WM_NCDESTROY, when the window has no state.
    if (message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
    tip = new ToolTip;
    tip->ownFont = CreateSystemFont(&NONCLIENTMETRICSW::lfStatusFont);
    tip->font = tip->ownFont;
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(tip));
  }
  switch (message) {
    case WM_NCDESTROY: {
      // Cleared before the delete, so a later message finds no state instead of a dangling
      // pointer.
      SetWindowLongPtrW(hwnd, 0, 0);
      DeleteObject(tip->ownFont);
      delete tip;
      return 0;
    }
    case TTM_ACTIVATE:
      tip->active = wParam != FALSE;
      if (!tip->active) Hide(hwnd, *tip);
      return 0;
    case TTM_ADDTOOLW:
      return AddTool(*tip, reinterpret_cast<const TTTOOLINFOW*>(lParam));
    case TTM_DELTOOLW: {
      const auto* info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
      if (info == nullptr) return 0;
      // Hides first because erasing shifts the indexes: with tool 0 gone, tool 2 becomes 1 and
      // under would name the wrong one.
      Hide(hwnd, *tip);
      std::erase_if(tip->tools, [&](const Tool& t) { return t.Same(info->hwnd, info->uId); });
      return 0;
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(tip->tools.size());
    case TTM_SETMAXTIPWIDTH: {
      const int before = tip->maxWidth;
      tip->maxWidth = static_cast<int>(lParam);
      return before;
    }
    case TTM_GETMAXTIPWIDTH:
      return tip->maxWidth;
    case TTM_POP:
      Hide(hwnd, *tip);
      return 0;
    case TTM_RELAYEVENT:
      if (lParam != 0) Relay(hwnd, *tip, *reinterpret_cast<const MSG*>(lParam));
      return 0;
    case WM_TIMER:
      Timer(hwnd, *tip, wParam);
      return 0;
    case WM_PAINT:
      Paint(hwnd, *tip);
      return 0;
    case WM_SETFONT:
      tip->font = wParam != 0 ? reinterpret_cast<HFONT>(wParam) : tip->ownFont;
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(tip->font);
    case WM_NCHITTEST:
      // Lets the mouse through to the window beneath, so the tip does not take the moves meant for
      // the tool.
      return HTTRANSPARENT;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

WNDCLASSEXW ToolTipClass() {
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  description.style = CS_SAVEBITS;
  description.lpfnWndProc = &Procedure;
  // Room for the one pointer that StateOf reads at offset 0.
  description.cbWndExtra = sizeof(ToolTip*);
  description.lpszClassName = TOOLTIPS_CLASSW;
  return description;
}

const CommonControlClass kToolTipClass(ICC_BAR_CLASSES | ICC_TAB_CLASSES, ToolTipClass());

}  // namespace

}  // namespace platform
