// The keyboard inside dialogs: IsDialogMessageW and the searches for the next control.
#include <vector>

#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/DialogFocus.h"
#include "win/text.h"

namespace {

std::vector<HWND> Controls(HWND dialog) {
  std::vector<HWND> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    controls.push_back(child);
  return controls;
}

bool Usable(HWND hwnd) { return (platform::ControlState::Style(hwnd) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The controls in Tab order: a shown, enabled child with WS_EX_CONTROLPARENT stands for its own
// controls, in their order, and takes no place itself; where its controls lie is kept, so that a
// search can start from the control parent too.
struct TabOrder {
  struct Span {
    HWND parent;
    std::size_t begin;
    std::size_t end;
  };
  std::vector<HWND> controls;
  std::vector<Span> spans;

  const Span* SpanOf(HWND hwnd) const {
    for (const Span& span : spans)
      if (span.parent == hwnd) return &span;
    return nullptr;
  }
};

void AddTabOrder(HWND parent, TabOrder& order) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE));
    if ((exStyle & WS_EX_CONTROLPARENT) != 0 && Usable(child)) {
      const std::size_t begin = order.controls.size();
      AddTabOrder(child, order);
      order.spans.push_back(TabOrder::Span{child, begin, order.controls.size()});
    } else {
      order.controls.push_back(child);
    }
  }
}

TabOrder TabOrderOf(HWND dialog) {
  TabOrder order;
  AddTabOrder(dialog, order);
  return order;
}

// The position of `hwnd` among the controls; the end when it is not one.
std::size_t IndexOf(const std::vector<HWND>& controls, HWND hwnd) {
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i] == hwnd) return i;
  return controls.size();
}

// The first control from `start` on, going round in either direction, that `accept` takes.
template <class Accept>
HWND Cycle(const std::vector<HWND>& controls, std::size_t start, bool backwards, Accept accept) {
  const std::size_t n = controls.size();
  for (std::size_t step = 0; step < n; ++step) {
    const std::size_t i = backwards ? (start + n - step) % n : (start + step) % n;
    if (accept(controls[i])) return controls[i];
  }
  return nullptr;
}

// The character after a single '&' in a control's text, upper-cased; 0 when there is none.
WCHAR Mnemonic(HWND hwnd) {
  WCHAR text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  for (const WCHAR* p = text; *p != 0; ++p) {
    if (*p != u'&') continue;
    if (p[1] == u'&') {
      ++p;
      continue;
    }
    return towupper(p[1]);
  }
  return 0;
}

LRESULT DialogCode(HWND hwnd, MSG* msg) {
  return SendMessageW(hwnd, WM_GETDLGCODE, msg != nullptr ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

// Alt+letter, or a letter where the focus takes no characters: the control the letter marks.
bool GoToMnemonic(HWND dialog, WCHAR ch) {
  const std::vector<HWND> controls = Controls(dialog);
  if (controls.empty()) return false;
  const WCHAR wanted = towupper(ch);
  const std::size_t focus = IndexOf(controls, GetFocus());
  const std::size_t start = focus < controls.size() ? focus + 1 : 0;
  const HWND found = Cycle(controls, start, false, [&](HWND c) {
    return Usable(c) && (platform::ControlState::Style(c) & SS_NOPREFIX) != SS_NOPREFIX && Mnemonic(c) == wanted;
  });
  if (found == nullptr) return false;
  const LRESULT code = DialogCode(found, nullptr);
  if ((code & DLGC_STATIC) != 0) {
    // A label: the control it names is the next one that takes the focus.
    const HWND next = GetNextDlgTabItem(dialog, found, FALSE);
    if (next != nullptr) platform::FocusDialogControl(dialog, next);
    return true;
  }
  if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
    SendMessageW(found, BM_CLICK, 0, 0);
    return true;
  }
  platform::FocusDialogControl(dialog, found);
  if ((code & DLGC_BUTTON) != 0) SendMessageW(found, BM_CLICK, 0, 0);
  return true;
}

bool HandleKeyDown(HWND dialog, MSG* msg) {
  const HWND focus = GetFocus();
  const HWND target = IsChild(dialog, focus) ? focus : msg->hwnd;
  const LRESULT code = DialogCode(target, msg);
  if ((code & DLGC_WANTMESSAGE) != 0) return false;
  switch (msg->wParam) {
    case VK_TAB: {
      if ((code & DLGC_WANTTAB) != 0) return false;
      platform::ShowKeyboardCues(dialog, UISF_HIDEFOCUS);
      const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      if (const HWND next = GetNextDlgTabItem(dialog, focus, back ? TRUE : FALSE); next != nullptr)
        platform::FocusDialogControl(dialog, next);
      return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      if ((code & DLGC_WANTARROWS) != 0) return false;
      platform::ShowKeyboardCues(dialog, UISF_HIDEFOCUS);
      const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
      const HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
      if (next != nullptr && next != focus) {
        platform::FocusDialogControl(dialog, next);
        if ((DialogCode(next, nullptr) & DLGC_RADIOBUTTON) != 0) SendMessageW(next, BM_CLICK, 0, 0);
      }
      return true;
    }
    case VK_ESCAPE:
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return true;
    case VK_RETURN: {
      // A push button with the focus is the default; else the dialog's default button.
      const int id = IsChild(dialog, focus) && (DialogCode(focus, nullptr) & DLGC_DEFPUSHBUTTON) != 0
                         ? GetDlgCtrlID(focus)
                         : platform::DefaultButtonId(dialog);
      const HWND button = id != 0 ? GetDlgItem(dialog, id) : nullptr;
      if (button != nullptr && !IsWindowEnabled(button)) return true;
      const int command = id != 0 ? id : IDOK;
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button != nullptr ? button : GetDlgItem(dialog, IDOK)));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  const TabOrder order = TabOrderOf(hDlg);
  const std::vector<HWND>& controls = order.controls;
  if (controls.empty()) return nullptr;
  const std::size_t n = controls.size();
  const std::size_t at = IndexOf(controls, hCtl);
  const bool back = bPrevious != FALSE;
  std::size_t start = back ? n - 1 : 0;
  if (at < n) {
    start = back ? at + n - 1 : at + 1;
  } else if (const TabOrder::Span* span = order.SpanOf(hCtl); span != nullptr) {
    // From a control parent: past its last control, or before its first going back.
    start = back ? span->begin + n - 1 : span->end;
  }
  auto tabStop = [](HWND c) { return Usable(c) && (platform::ControlState::Style(c) & WS_TABSTOP) != 0; };
  const HWND found = Cycle(controls, start % n, back, tabStop);
  return found != nullptr ? found : hCtl;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  // The group is one of the control's siblings, which may stand inside a control parent.
  const bool inside = hCtl != nullptr && IsChild(hDlg, hCtl);
  const std::vector<HWND> controls = Controls(inside ? GetParent(hCtl) : hDlg);
  if (controls.empty()) return nullptr;
  const bool back = bPrevious != FALSE;
  std::size_t at = IndexOf(controls, hCtl);
  // Without a control of the dialog the search starts at its last control (its first going back).
  if (at == controls.size()) at = back ? 0 : controls.size() - 1;
  // The group runs from the last WS_GROUP control at or before this one to the next WS_GROUP.
  std::size_t first = at;
  while (first > 0 && (platform::ControlState::Style(controls[first]) & WS_GROUP) == 0) --first;
  std::size_t end = at + 1;
  while (end < controls.size() && (platform::ControlState::Style(controls[end]) & WS_GROUP) == 0) ++end;
  const std::vector<HWND> group(controls.begin() + static_cast<std::ptrdiff_t>(first),
                                controls.begin() + static_cast<std::ptrdiff_t>(end));
  const std::size_t self = at - first;
  const std::size_t start = back ? self + group.size() - 1 : self + 1;
  const HWND found = Cycle(group, start % group.size(), back, Usable);
  return found != nullptr ? found : (inside ? hCtl : nullptr);
}

BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
  if (lpMsg == nullptr || hDlg == nullptr) return FALSE;
  if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
  switch (lpMsg->message) {
    case WM_KEYDOWN:
      if (HandleKeyDown(hDlg, lpMsg)) return TRUE;
      break;
    case WM_SYSKEYDOWN:
      if (lpMsg->wParam == VK_MENU) platform::ShowKeyboardCues(hDlg, UISF_HIDEACCEL | UISF_HIDEFOCUS);
      break;
    case WM_SYSCHAR:
      platform::ShowKeyboardCues(hDlg, UISF_HIDEACCEL | UISF_HIDEFOCUS);
      if (GoToMnemonic(hDlg, static_cast<WCHAR>(lpMsg->wParam))) return TRUE;
      break;
    case WM_CHAR: {
      const HWND focus = GetFocus();
      const LRESULT code = DialogCode(IsChild(hDlg, focus) ? focus : lpMsg->hwnd, lpMsg);
      if ((code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) != 0) break;
      // A control that wants Tab gets its character too.
      if (lpMsg->wParam == u'\t' && (code & DLGC_WANTTAB) != 0) break;
      if (lpMsg->wParam == u'\t' || lpMsg->wParam == u'\r' || lpMsg->wParam == 0x1B) return TRUE;
      if (GoToMnemonic(hDlg, static_cast<WCHAR>(lpMsg->wParam))) return TRUE;
      break;
    }
    default:
      break;
  }
  TranslateMessage(lpMsg);
  DispatchMessageW(lpMsg);
  return TRUE;
}
