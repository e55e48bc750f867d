#include "platform/dialogs/Edit.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/dialogs/ControlPainting.h"
#include "platform/dialogs/ControlState.h"
#include "win/gdi.h"
#include "win/richedit.h"

namespace platform {

namespace {

constexpr std::size_t kMaxLimit = 0x7FFFFFFE;
constexpr std::size_t kRichLimit = 32767;
constexpr int kMargin = 2;  // pixels between the client edge and the text

struct EditState : ControlState::Object {
  std::size_t anchor = 0;  // where the selection started
  std::size_t caret = 0;   // where it ends: the caret
  std::size_t limit = kMaxLimit;
  std::size_t scroll = 0;  // the first character shown
  bool modified = false;
  bool rich = false;
  DWORD eventMask = ENM_NONE;  // rich edits only

  std::size_t Low() const { return std::min(anchor, caret); }
  std::size_t High() const { return std::max(anchor, caret); }
};

EditState& EditData(HWND hwnd) { return ControlState::Data<EditState>(hwnd); }

std::u16string Text(HWND hwnd) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Moving by one character never splits a surrogate pair.
std::size_t Next(const std::u16string& text, std::size_t at) {
  if (at >= text.size()) return text.size();
  return at + (IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]) ? 2 : 1);
}
std::size_t Previous(const std::u16string& text, std::size_t at) {
  if (at == 0) return 0;
  return at - (at >= 2 && IsLowSurrogate(text[at - 1]) && IsHighSurrogate(text[at - 2]) ? 2 : 1);
}

bool IsWordCharacter(char16_t c) { return c != u' ' && c != u'\t'; }

// Ctrl+arrows: to the start of the next or the previous word.
std::size_t NextWord(const std::u16string& text, std::size_t at) {
  while (at < text.size() && IsWordCharacter(text[at])) ++at;
  while (at < text.size() && !IsWordCharacter(text[at])) ++at;
  return at;
}
std::size_t PreviousWord(const std::u16string& text, std::size_t at) {
  while (at > 0 && !IsWordCharacter(text[at - 1])) --at;
  while (at > 0 && IsWordCharacter(text[at - 1])) --at;
  return at;
}

int Room(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return std::max(0, static_cast<int>(client.right) - 2 * kMargin);
}

// With ES_AUTOHSCROLL the text scrolls to keep the caret in view.
void ShowCaret(HWND hwnd, EditState& state, const std::u16string& text) {
  state.scroll = std::min(state.scroll, state.caret);
  if ((ControlState::Style(hwnd) & ES_AUTOHSCROLL) == 0) {
    state.scroll = 0;
    return;
  }
  const ControlMeasure measure(hwnd);
  const int room = Room(hwnd);
  while (state.scroll < state.caret &&
         measure.Width(std::u16string_view(text).substr(state.scroll, state.caret - state.scroll)) > room)
    state.scroll = Next(text, state.scroll);
}

void Notify(HWND hwnd, const EditState& state, UINT code) {
  if (state.rich && code == EN_CHANGE && (state.eventMask & ENM_CHANGE) == 0) return;
  SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

void Select(HWND hwnd, std::size_t anchor, std::size_t caret) {
  EditState& state = EditData(hwnd);
  const std::u16string text = Text(hwnd);
  state.anchor = std::min(anchor, text.size());
  state.caret = std::min(caret, text.size());
  ShowCaret(hwnd, state, text);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Puts `insert` in place of the selection, as much of it as the limit (and, without
// ES_AUTOHSCROLL, the width) lets in; EN_MAXTEXT tells of what was left out.
void ReplaceSelection(HWND hwnd, std::u16string insert) {
  EditState& state = EditData(hwnd);
  std::u16string text = Text(hwnd);
  const std::size_t low = std::min(state.Low(), text.size());
  const std::size_t high = std::min(state.High(), text.size());
  const std::size_t kept = text.size() - (high - low);
  const std::size_t room = state.limit > kept ? state.limit - kept : 0;
  bool cut = false;
  auto shorten = [&](std::size_t to) {
    if (to > 0 && IsLowSurrogate(insert[to]) && IsHighSurrogate(insert[to - 1])) --to;
    insert.resize(to);
    cut = true;
  };
  if (insert.size() > room) shorten(room);
  text.replace(low, high - low, insert);
  if ((ControlState::Style(hwnd) & ES_AUTOHSCROLL) == 0) {
    const ControlMeasure measure(hwnd);
    while (!insert.empty() && measure.Width(text) > Room(hwnd)) {
      text.erase(low + insert.size() - 1, 1);
      shorten(insert.size() - 1);
    }
  }
  if (!insert.empty() || high > low) {
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    state.modified = true;
  }
  state.anchor = state.caret = low + insert.size();
  ShowCaret(hwnd, state, text);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (cut) Notify(hwnd, state, EN_MAXTEXT);
  if (!insert.empty() || high > low) Notify(hwnd, state, EN_CHANGE);
}

bool ReadOnly(HWND hwnd) { return (ControlState::Style(hwnd) & ES_READONLY) != 0; }

// Backspace and Delete: the selection, else the character before or after the caret.
void Erase(HWND hwnd, bool forward) {
  EditState& state = EditData(hwnd);
  if (state.anchor == state.caret) {
    const std::u16string text = Text(hwnd);
    state.anchor = forward ? Next(text, state.caret) : Previous(text, state.caret);
  }
  ReplaceSelection(hwnd, std::u16string());
}

void KeyDown(HWND hwnd, WPARAM key) {
  EditState& state = EditData(hwnd);
  const std::u16string text = Text(hwnd);
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  std::size_t caret = state.caret;
  switch (key) {
    case VK_LEFT:
      if (!shift && !control && state.anchor != state.caret) caret = state.Low();
      else caret = control ? PreviousWord(text, caret) : Previous(text, caret);
      break;
    case VK_RIGHT:
      if (!shift && !control && state.anchor != state.caret) caret = state.High();
      else caret = control ? NextWord(text, caret) : Next(text, caret);
      break;
    case VK_HOME:
      caret = 0;
      break;
    case VK_END:
      caret = text.size();
      break;
    case VK_DELETE:
      if (!ReadOnly(hwnd)) Erase(hwnd, true);
      return;
    default:
      return;
  }
  Select(hwnd, shift ? state.anchor : caret, caret);
}

void Char(HWND hwnd, WCHAR c) {
  if (c == 0x01) {  // Ctrl+A
    Select(hwnd, 0, kMaxLimit);
    return;
  }
  if (ReadOnly(hwnd)) return;
  if (c == u'\b') Erase(hwnd, false);
  else if (c >= 0x20 && c != 0x7F) ReplaceSelection(hwnd, std::u16string(1, c));
}

// The character boundary nearest a point of the client area.
std::size_t CharacterAt(HWND hwnd, int x) {
  const EditState& state = EditData(hwnd);
  const std::u16string text = Text(hwnd);
  const ControlMeasure measure(hwnd);
  const std::u16string_view shown = std::u16string_view(text).substr(std::min(state.scroll, text.size()));
  std::size_t at = 0;
  int left = kMargin;
  while (at < shown.size()) {
    const std::size_t next = Next(text, state.scroll + at) - state.scroll;
    const int right = kMargin + measure.Width(shown.substr(0, next));
    if (x < (left + right) / 2) break;
    at = next;
    left = right;
  }
  return state.scroll + at;
}

void PaintEdit(HWND hwnd) {
  const EditState& state = EditData(hwnd);
  const bool plain = ReadOnly(hwnd) || IsWindowEnabled(hwnd) == FALSE;
  ControlPaint paint(hwnd, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  const HDC dc = paint.dc();
  FillRect(dc, &paint.client, paint.brush);
  if (!paint.enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  const std::u16string_view shown = std::u16string_view(paint.text).substr(std::min(state.scroll, paint.text.size()));
  auto xOf = [&](std::size_t at) {
    SIZE size{};
    const std::size_t n = at > state.scroll ? std::min(at - state.scroll, shown.size()) : 0;
    GetTextExtentPoint32W(dc, shown.data(), static_cast<int>(n), &size);
    return kMargin + static_cast<int>(size.cx);
  };
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int top = 1;
  ExtTextOutW(dc, kMargin, top, ETO_CLIPPED, &paint.client, shown.data(), static_cast<UINT>(shown.size()), nullptr);
  if (GetFocus() != hwnd) return;
  const RECT line{0, top, 0, top + metrics.tmHeight};
  if (state.anchor != state.caret) {
    const std::size_t low = std::max(state.Low(), state.scroll);
    const RECT selected{xOf(low), line.top, xOf(state.High()), line.bottom};
    FillRect(dc, &selected, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::u16string_view part = shown.substr(low - state.scroll, state.High() - low);
    ExtTextOutW(dc, selected.left, top, ETO_CLIPPED, &selected, part.data(), static_cast<UINT>(part.size()), nullptr);
  } else {
    const int x = xOf(state.caret);
    const RECT caret{x, line.top, x + 1, line.bottom};
    FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
      EditState& state = EditData(hwnd);
      state.anchor = state.caret = state.scroll = 0;
      state.modified = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, state, EN_CHANGE);
      return result;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, EditData(hwnd), message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      KeyDown(hwnd, wParam);
      return 0;
    case WM_CHAR:
      Char(hwnd, static_cast<WCHAR>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      SetCapture(hwnd);
      const std::size_t at = CharacterAt(hwnd, GET_X_LPARAM(lParam));
      Select(hwnd, (wParam & MK_SHIFT) != 0 ? EditData(hwnd).anchor : at, at);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) Select(hwnd, EditData(hwnd).anchor, CharacterAt(hwnd, GET_X_LPARAM(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case EM_SETSEL: {
      const auto start = static_cast<int>(wParam);
      const auto end = static_cast<int>(lParam);
      if (start < 0) {
        Select(hwnd, EditData(hwnd).caret, EditData(hwnd).caret);
        return 0;
      }
      Select(hwnd, static_cast<std::size_t>(start), end < 0 ? kMaxLimit : static_cast<std::size_t>(end));
      return 0;
    }
    case EM_GETSEL: {
      const EditState& state = EditData(hwnd);
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(state.Low());
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(state.High());
      if (state.High() > 0xFFFF) return -1;
      return MAKELRESULT(static_cast<WORD>(state.Low()), static_cast<WORD>(state.High()));
    }
    case EM_REPLACESEL:
      ReplaceSelection(hwnd, lParam != 0 ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string());
      return 0;
    case EM_LIMITTEXT:
      EditData(hwnd).limit = wParam == 0 ? kMaxLimit : std::min<std::size_t>(wParam, kMaxLimit);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(EditData(hwnd).limit);
    case EM_SETREADONLY:
      SetWindowLongW(hwnd, GWL_STYLE,
                     static_cast<LONG>(wParam != 0 ? (ControlState::Style(hwnd) | ES_READONLY) : (ControlState::Style(hwnd) & ~static_cast<DWORD>(ES_READONLY))));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case EM_GETMODIFY:
      return EditData(hwnd).modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      EditData(hwnd).modified = wParam != 0;
      return 0;
    case EM_SCROLLCARET:
      Select(hwnd, EditData(hwnd).anchor, EditData(hwnd).caret);
      return TRUE;
    case WM_PAINT:
      PaintEdit(hwnd);
      return 0;
    default:
      return ControlState::Default(hwnd, message, wParam, lParam);
  }
}

// A rich edit: the edit's editing with a smaller default limit, character ranges and
// EN_CHANGE only when the event mask asks for it.
LRESULT RichEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      EditState& state = EditData(hwnd);
      state.rich = true;
      state.limit = kRichLimit;
      break;
    }
    case EM_EXLIMITTEXT:
      EditData(hwnd).limit = lParam <= 0 ? kRichLimit : std::min<std::size_t>(static_cast<std::size_t>(lParam), kMaxLimit);
      return 0;
    case EM_SETEVENTMASK: {
      EditState& state = EditData(hwnd);
      const DWORD old = state.eventMask;
      state.eventMask = static_cast<DWORD>(lParam);
      return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK:
      return static_cast<LRESULT>(EditData(hwnd).eventMask);
    case EM_EXGETSEL: {
      const EditState& state = EditData(hwnd);
      if (auto* range = reinterpret_cast<CHARRANGE*>(lParam); range != nullptr) {
        range->cpMin = static_cast<LONG>(state.Low());
        range->cpMax = static_cast<LONG>(state.High());
      }
      return 0;
    }
    case EM_EXSETSEL: {
      const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
      if (range == nullptr) return 0;
      EditProc(hwnd, EM_SETSEL, static_cast<WPARAM>(range->cpMin), range->cpMax);
      return static_cast<LRESULT>(EditData(hwnd).High());
    }
    default:
      break;
  }
  return EditProc(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterRichEditClasses() {
  for (LPCWSTR name : {RICHEDIT_CLASSW, RICHEDIT_CLASSA}) {
    const WNDCLASSEXW description = ControlState::ClassOf(name, &RichEditProc, CS_DBLCLKS);
    RegisterClassExW(&description);  // ERROR_CLASS_ALREADY_EXISTS on later calls
  }
}

const ControlState::Registration kEditClass(u"Edit", &EditProc);

}  // namespace platform
