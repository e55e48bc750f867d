// MessageBoxW: a modal dialog made in code, laid out in the message font: the icon, the text
// wrapped to a width the screen allows, and the type's buttons centred below.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/dialogs/DialogCreation.h"
#include "platform/dialogs/DialogFocus.h"
#include "platform/dialogs/DialogUnits.h"
#include "platform/dialogs/ModalLoop.h"
#include "platform/gdi/SystemFonts.h"
#include "platform/user/MessageBoxes.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/kernel.h"

namespace platform {

namespace {

constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0x14;

// The id serves twice: as the control id of the button and as the value the dialog ends with when
// it is chosen.
struct Button {
  int id;
  const char16_t* label;
};

// The buttons of each MB_ type, in the order they stand.
std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return {{IDOK, u"OK"}};
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, u"Cancel"}, {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"}};
    // Build takes an element of this list without asking whether there is one, so a type with no
    // buttons must be refused before the box is made. MessageBoxW checks the style first.
    default: return {};
  }
}

// Lives on MessageBoxW's stack for the whole modal run, and the dialog reaches it through
// DWLP_USER. Build creates the font and MessageBoxW deletes it.
struct Box {
  std::u16string text;
  UINT type;
  HFONT font = nullptr;
};

SIZE TextSize(HFONT font, const std::u16string& text, int maxWidth) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  RECT rect{0, 0, maxWidth, 0};
  // DT_CALCRECT draws nothing and sets rect to the space needed: narrower than maxWidth for short
  // text, wider when a single word does not fit. DT_NOPREFIX measures '&' as a plain character,
  // matching the SS_NOPREFIX static that shows the text.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

HWND Child(HWND box, LPCWSTR className, LPCWSTR text, DWORD style, const RECT& rect, int id, HFONT font) {
  const HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                     rect.right - rect.left, rect.bottom - rect.top, box,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// Lays the box out: sizes in dialog units of the message font, as the system's boxes are.
void Build(HWND box, Box& info) {
  info.font = CreateSystemFont(&NONCLIENTMETRICSW::lfMessageFont);
  const SIZE base = BaseUnitsOf(info.font);
  // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height:
  // with a base of 8 by 16, dx(50) is 100 and dy(14) is 28.
  auto dx = [&](int units) { return MulDiv(units, base.cx, 4); };
  auto dy = [&](int units) { return MulDiv(units, base.cy, 8); };
  // MB_ICONHAND to MB_ICONASTERISK name the machine's IDI_HAND to IDI_ASTERISK in order.
  const UINT iconKind = (info.type & MB_ICONMASK) >> 4;
  // MB_ICONWARNING, 0x30, gives kind 3 and icon 32515. With no icon, the text moves left to the
  // margin.
  const HICON iconImage = iconKind >= 1 && iconKind <= 4 ? LoadIconW(nullptr, MAKEINTRESOURCEW(32512 + iconKind)) : nullptr;
  const bool icon = iconImage != nullptr;
  const int iconSize = GetSystemMetrics(SM_CXICON);
  const int margin = dx(7);
  const int maxText = GetSystemMetrics(SM_CXSCREEN) * 5 / 8;
  const SIZE text = TextSize(info.font, info.text, maxText);
  const std::vector<Button> buttons = ButtonsOf(info.type);
  const int buttonWidth = dx(50);
  const int buttonHeight = dy(14);
  const int gap = dx(4);
  const int row = static_cast<int>(buttons.size()) * buttonWidth + (static_cast<int>(buttons.size()) - 1) * gap;

  const int textLeft = margin + (icon ? iconSize + margin : 0);
  const int contentHeight = std::max(text.cy, icon ? iconSize : 0);
  // The wider of the text row and the button row decides, so a short text cannot squeeze the
  // buttons.
  const int clientWidth = std::max(textLeft + text.cx + margin, row + 2 * margin);
  const int buttonTop = margin + contentHeight + margin;
  const int clientHeight = buttonTop + buttonHeight + margin;

  if (icon) {
    const HWND picture = Child(box, u"Static", u"", SS_ICON, RECT{margin, margin, margin + iconSize, margin + iconSize}, kIconId, info.font);
    SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(iconImage), 0);
  }
  // Text lower than the icon is centred beside it: a height of 16 against 32 starts 8 below the
  // margin. Taller text starts at the margin.
  const int textTop = margin + (contentHeight - text.cy) / 2;
  Child(box, u"Static", info.text.c_str(), SS_LEFT | SS_NOPREFIX,
        RECT{textLeft, textTop, textLeft + text.cx, textTop + text.cy}, kTextId, info.font);
  const int defaultIndex = static_cast<int>((info.type & MB_DEFMASK) >> 8);
  // MB_DEFBUTTON2, 0x100, gives index 1. An index past the last button, such as MB_DEFBUTTON4 on a
  // Yes/No box, falls back to the first.
  const int defaultId = buttons[defaultIndex < static_cast<int>(buttons.size()) ? defaultIndex : 0].id;
  int x = (clientWidth - row) / 2;
  for (const Button& b : buttons) {
    Child(box, u"Button", b.label, WS_TABSTOP | (b.id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
          RECT{x, buttonTop, x + buttonWidth, buttonTop + buttonHeight}, b.id, info.font);
    x += buttonWidth + gap;
  }
  SendMessageW(box, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);

  // The layout so far covers the client area only; the caption and borders are added from the
  // styles the window really has.
  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT area{};
  const HWND owner = GetWindow(box, GW_OWNER);
  // A hidden or minimised owner offers no useful place to centre on, so the work area of the
  // screen stands in.
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner))
    GetWindowRect(owner, &area);
  else
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  SetWindowPos(box, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  FocusDialogControl(box, GetDlgItem(box, defaultId));
}

bool HasButton(UINT type, int id) {
  const auto buttons = ButtonsOf(type);
  return std::any_of(buttons.begin(), buttons.end(), [&](const Button& b) { return b.id == id; });
}

INT_PTR BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* info = reinterpret_cast<Box*>(lParam);
      // Stored before Build, so that a WM_COMMAND raised while the controls are being made can
      // find it.
      SetWindowLongPtrW(box, DWLP_USER, lParam);
      Build(box, *info);
      return FALSE;  // the default button has the focus already
    }
    case WM_COMMAND: {
      const auto* info = reinterpret_cast<const Box*>(GetWindowLongPtrW(box, DWLP_USER));
      const int id = LOWORD(wParam);
      // An id without a button is ignored, so Esc, which arrives as IDCANCEL, does not close a
      // Yes/No box.
      if (HasButton(info->type, id)) EndDialog(box, id);
      else if (id == IDCANCEL && (info->type & MB_TYPEMASK) == MB_OK) EndDialog(box, IDOK);  // Esc closes an OK box
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// A scripted answer: a click of that button, posted to the box's thread as the mouse would
// post it; without one, Enter.
void Answer(HWND box) {
  auto& boxes = Machine::Current().Get<MessageBoxes>();
  // In manual mode nothing is posted, and the box stays up until something else ends it.
  if (boxes.Manual()) return;
  const std::optional<int> answer = boxes.TakeAction();
  if (!answer) {
    const HWND focus = GetFocus();
    // The focus may be outside the box or null; the keys then go to the box itself.
    const HWND target = IsChild(box, focus) ? focus : box;
    PostMessageW(target, WM_KEYDOWN, VK_RETURN, 1);
    // The value holds a repeat count of 1 with bits 30 and 31 set, as for a key that was down and
    // is now released.
    PostMessageW(target, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
    return;
  }
  const HWND button = GetDlgItem(box, *answer);
  if (button == nullptr) {
    EndDialog(box, *answer);  // an answer the box has no button for still ends it
    return;
  }
  RECT client{};
  GetClientRect(button, &client);
  // Mouse positions are relative to the button's own client area. Press and release at the same
  // point inside it make a click.
  const LPARAM centre = MAKELPARAM(static_cast<WORD>(client.right / 2), static_cast<WORD>(client.bottom / 2));
  PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  PostMessageW(button, WM_LBUTTONUP, 0, centre);
}

// MB_TASKMODAL without an owner: every enabled top-level window of the thread waits.
std::vector<HWND> DisableThreadWindows() {
  std::vector<HWND> disabled;
  EnumWindows(
      [](HWND hwnd, LPARAM param) {
        auto& list = *reinterpret_cast<std::vector<HWND>*>(param);
        // Only windows that were enabled are listed, so one the program had disabled itself stays
        // disabled when the list is enabled again.
        if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId() && IsWindowEnabled(hwnd)) {
          EnableWindow(hwnd, FALSE);
          list.push_back(hwnd);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&disabled));
  return disabled;
}

}  // namespace

}  // namespace platform

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  using platform::MessageBoxes;
  // A refused style returns here, before the call is recorded or a window is disabled.
  if (MessageBoxes::DefaultAnswer(type) == 0) {
    SetLastError(ERROR_INVALID_MSGBOX_STYLE);
    return 0;
  }
  const LPCWSTR title = caption != nullptr ? caption : u"Error";
  // Records the owner as the caller gave it, before a stale handle is dropped below.
  platform::Machine::Current().Get<MessageBoxes>().Record({owner, text != nullptr ? text : u"", title, type});
  MessageBeep(type & MB_ICONMASK);
  // A handle that is not a window counts as no owner. This must come before the MB_TASKMODAL test,
  // which then disables the thread's windows for such a call too.
  if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
  // Done before the box exists, or the box would be disabled along with the rest.
  const std::vector<HWND> waiting =
      owner == nullptr && (type & MB_MODEMASK) == MB_TASKMODAL ? platform::DisableThreadWindows() : std::vector<HWND>{};

  platform::Box box{text != nullptr ? text : u"", type};
  // The template is given no controls: Build makes them on WM_INITDIALOG, once the font and the
  // size of the text are known.
  platform::DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  dialog.exStyle = (type & MB_TOPMOST) != 0 || (type & MB_MODEMASK) == MB_SYSTEMMODAL ? WS_EX_TOPMOST : 0;
  dialog.title = title;
  const INT_PTR result = platform::RunModalDialog(
      owner,
      [&](HWND boxOwner) {
        return platform::CreateDialogFrom(nullptr, dialog, boxOwner, &platform::BoxProc,
                                          reinterpret_cast<LPARAM>(&box));
      },
      &platform::Answer);
  // WM_SETFONT does not hand over ownership, so the font is deleted here, after the modal run in
  // which the controls used it. It is still null if WM_INITDIALOG never came.
  if (box.font != nullptr) DeleteObject(box.font);
  // A window on the list may have been destroyed while the box was up, so each handle is tested
  // before it is enabled.
  for (HWND hwnd : waiting)
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
  return static_cast<int>(result);
}
