/*
 * Implements the single-line, multi-line and rich edit controls as window procedures. The text
 * itself stays in the window; EditState holds only the selection, scroll position, limit and
 * flags, as indexes into that text. Keys, mouse and messages end in Select, which moves the
 * selection, or ReplaceSelection, which changes the text, and both then scroll the caret into view
 * and repaint. Layout is not cached: an EditView is built from the current text whenever
 * positions, lines or pixels are needed. RichEditProc answers its own messages and passes the rest
 * to EditProc.
 */
#include "platform/dialogs/Edit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dialogs/ControlPainting.h"
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/EditLines.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/richedit.h"

namespace platform {

namespace {

// Doubles as a position past any text: Select clamps it to the end, which is how Ctrl+A and an
// EM_SETSEL end of -1 reach the last character.
constexpr std::size_t kMaxLimit = 0x7FFFFFFE;
constexpr std::size_t kRichLimit = 32767;
constexpr int kMargin = 2;  // pixels between the client edge and the text
constexpr int kTop = 1;     // and above the first line

// Positions count UTF-16 units. The anchor may lie before or after the caret, so code that needs a
// range uses Low and High; equal positions mean that nothing is selected.
struct EditState : ControlState::Object {
  std::size_t anchor = 0;  // where the selection started
  std::size_t caret = 0;   // where it ends: the caret
  std::size_t limit = kMaxLimit;
  std::size_t scroll = 0;   // a single-line edit's first character shown
  std::size_t topLine = 0;  // a multi-line edit's first line shown
  bool modified = false;
  // Set by RichEditProc at WM_NCCREATE; it makes Notify consult the event mask.
  bool rich = false;
  DWORD eventMask = ENM_NONE;  // rich edits only

  std::size_t Low() const { return std::min(anchor, caret); }
  std::size_t High() const { return std::max(anchor, caret); }
};

EditState& EditData(HWND hwnd) { return ControlState::Data<EditState>(hwnd); }

// The buffer has one unit more than the length for the terminator, and the second resize drops it:
// "abc" is read into 4 units and returned with 3. The result is a copy, so changing it leaves the
// window alone.
std::u16string Text(HWND hwnd) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

DWORD Style(HWND hwnd) { return ControlState::Style(hwnd); }
bool Multiline(HWND hwnd) { return (Style(hwnd) & ES_MULTILINE) != 0; }
// ES_PASSWORD counts only without ES_MULTILINE, so a multi-line edit shows and copies its text as
// it is.
bool Password(HWND hwnd) { return (Style(hwnd) & (ES_PASSWORD | ES_MULTILINE)) == ES_PASSWORD; }
bool ReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }

// Only space and tab part words; punctuation and line breaks count as word characters.
bool IsWordCharacter(char16_t c) { return c != u' ' && c != u'\t'; }

// Ctrl+arrows: to the start of the next or the previous word.
std::size_t NextWord(const std::u16string& text, std::size_t at) {
  while (at < text.size() && IsWordCharacter(text[at])) ++at;
  while (at < text.size() && !IsWordCharacter(text[at])) ++at;
  // In "ab  cd", position 0 passes the word to 2, then the blanks to 4, the start of "cd".
  return at;
}
std::size_t PreviousWord(const std::u16string& text, std::size_t at) {
  while (at > 0 && !IsWordCharacter(text[at - 1])) --at;
  while (at > 0 && IsWordCharacter(text[at - 1])) --at;
  // Blanks go first here: in "ab  cd", position 4 steps back to 2 and then to 0.
  return at;
}

int Room(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return std::max(0, static_cast<int>(client.right) - 2 * kMargin);
}

// What the edit shows, laid out in its font: the characters, their lines and the line height.
struct EditView {
  // Wrapping to the client width is asked for only in a multi-line edit without ES_AUTOHSCROLL.
  // The line height is kept at 1 or more because VisibleLines and CharacterAt divide by it.
  EditView(HWND hwnd, const std::u16string& text)
      : measure(hwnd),
        shown(EditLines::Shown(text, Password(hwnd))),
        lines(shown, Multiline(hwnd), Multiline(hwnd) && (Style(hwnd) & ES_AUTOHSCROLL) == 0, Room(hwnd),
              [this](std::u16string_view run) { return measure.Width(run); }),
        lineHeight(std::max(1, measure.Height())) {}

  // The x of a position on its line, from the line's first character shown.
  int X(std::size_t at, std::size_t from) const {
    // `from` must not lie past the end of the shown text, or substr throws. A position before
    // `from` gives the left margin.
    return kMargin + measure.Width(std::u16string_view(shown).substr(from, at > from ? at - from : 0));
  }
  // The character boundary nearest x on a line, from its first character shown.
  std::size_t Nearest(const EditLine& line, std::size_t from, int x) const {
    // A character's midpoint decides. With characters 10 pixels wide the first spans 2 to 12, so x
    // = 6 stays before it and x = 7 goes after it. An x beyond the line gives the line's end.
    std::size_t at = from;
    int left = kMargin;
    while (at < line.end) {
      const std::size_t next = std::min(EditLines::Next(shown, at), line.end);
      const int right = X(next, from);
      if (x < (left + right) / 2) break;
      at = next;
      left = right;
    }
    return at;
  }

  // The order of these members matters: they are initialised as declared, and laying out `lines`
  // already uses `shown` and `measure`.
  ControlMeasure measure;
  std::u16string shown;
  EditLines lines;
  int lineHeight;
};

// Counts whole lines only, but at least one: a client height of 50 with lines of 16 gives 49 / 16
// = 3.
int VisibleLines(HWND hwnd, const EditView& view) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return std::max(1, static_cast<int>(client.bottom - kTop) / view.lineHeight);
}

// The caret's place in the client area.
POINT CaretPoint(HWND hwnd, const EditState& state, const EditView& view) {
  if (!Multiline(hwnd)) return POINT{view.X(state.caret, state.scroll), kTop};
  const std::size_t line = view.lines.LineOf(state.caret);
  // The positions are unsigned, so a caret above the first line shown would wrap round in the
  // subtraction; it is placed on the top row instead.
  const std::size_t shownLine = line >= state.topLine ? line - state.topLine : 0;
  return POINT{view.X(state.caret, view.lines.Lines()[line].start), kTop + static_cast<int>(shownLine) * view.lineHeight};
}

// Scrolls the caret into view: sideways in a single-line edit with ES_AUTOHSCROLL, by lines in
// a multi-line edit; then the system caret follows.
void ScrollToCaret(HWND hwnd, EditState& state, const std::u16string& text) {
  // Works on the text passed in, which must be the text the window now holds, with the caret
  // already inside it.
  const EditView view(hwnd, text);
  if (Multiline(hwnd)) {
    state.scroll = 0;
    const std::size_t line = view.lines.LineOf(state.caret);
    const auto visible = static_cast<std::size_t>(VisibleLines(hwnd, view));
    if (line < state.topLine) state.topLine = line;
    else if (line >= state.topLine + visible) state.topLine = line + 1 - visible;
    state.topLine = std::min(state.topLine, view.lines.Lines().size() - 1);
  } else {
    state.topLine = 0;
    // The first character shown is never past the caret, which brings the text back when the caret
    // moves left of the view.
    state.scroll = std::min(state.scroll, state.caret);
    if ((Style(hwnd) & ES_AUTOHSCROLL) == 0) {
      state.scroll = 0;
    } else {
      // Drops characters from the left one at a time until the caret fits. X includes the left
      // margin and Room does not, hence the subtraction.
      while (state.scroll < state.caret && view.X(state.caret, state.scroll) - kMargin > Room(hwnd))
        state.scroll = EditLines::Next(view.shown, state.scroll);
    }
  }
  // The system caret is shared by the thread's windows, so only the edit with the focus may move
  // it.
  if (GetFocus() == hwnd) {
    const POINT at = CaretPoint(hwnd, state, view);
    SetCaretPos(at.x, at.y);
  }
}

// The parent handles this before the call returns and may read the text or selection, so callers
// store both first. Only EN_CHANGE is subject to the mask; the other codes go out from rich edits
// too.
void Notify(HWND hwnd, const EditState& state, UINT code) {
  if (state.rich && code == EN_CHANGE && (state.eventMask & ENM_CHANGE) == 0) return;
  SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
               reinterpret_cast<LPARAM>(hwnd));
}

// Positions never fall inside a CR LF.
std::size_t Clamped(const std::u16string& text, std::size_t at) {
  // In "a\r\nb", position 2 lies between CR and LF and moves back to 1; a position past the end
  // becomes the length.
  at = std::min(at, text.size());
  if (at > 0 && at < text.size() && text[at - 1] == u'\r' && text[at] == u'\n') --at;
  return at;
}

// The common way to move the selection without touching the text. Either end may come first, and
// either may lie past the text.
void Select(HWND hwnd, std::size_t anchor, std::size_t caret) {
  EditState& state = EditData(hwnd);
  const std::u16string text = Text(hwnd);
  state.anchor = Clamped(text, anchor);
  state.caret = Clamped(text, caret);
  ScrollToCaret(hwnd, state, text);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Puts `insert` in place of the selection, as much of it as the limit (and, in a single-line
// edit without ES_AUTOHSCROLL, the width) lets in; EN_MAXTEXT tells of what was left out.
void ReplaceSelection(HWND hwnd, std::u16string insert) {
  EditState& state = EditData(hwnd);
  std::u16string text = Text(hwnd);
  // The stored positions are capped again, since replace throws when the start lies past the text.
  const std::size_t low = std::min(state.Low(), text.size());
  const std::size_t high = std::min(state.High(), text.size());
  const std::size_t kept = text.size() - (high - low);
  // With a limit of 10, 9 characters and 2 of them selected, 7 are kept and 3 may come in. When
  // the limit has been lowered below what is kept, the room is 0 instead of wrapping round.
  const std::size_t room = state.limit > kept ? state.limit - kept : 0;
  bool cut = false;
  // Never half of a surrogate pair or of a CR LF.
  auto shorten = [&](std::size_t to) {
    // If the character before `to` reaches beyond it, the cut would split that character, so it
    // moves back to the character's start.
    if (to > 0 && to < insert.size() && EditLines::Next(insert, EditLines::Previous(insert, to)) > to)
      to = EditLines::Previous(insert, to);
    insert.resize(to);
    cut = true;
  };
  if (insert.size() > room) shorten(room);
  text.replace(low, high - low, insert);
  // Only a single-line edit that cannot scroll is held to its width. The inserted text loses
  // characters from its end until the whole fits; characters that were there before are not
  // dropped, even if they alone are too wide.
  if ((Style(hwnd) & (ES_AUTOHSCROLL | ES_MULTILINE)) == 0) {
    const ControlMeasure measure(hwnd);
    const bool password = Password(hwnd);
    while (!insert.empty() && measure.Width(EditLines::Shown(text, password)) > Room(hwnd)) {
      const std::size_t before = insert.size();
      shorten(EditLines::Previous(insert, before));
      // Keeps `text` in step with the shorter `insert`: with low = 2 and an insert cut from 3 to 2
      // units, one unit goes at position 4.
      text.erase(low + insert.size(), before - insert.size());
    }
  }
  if (!insert.empty() || high > low) {
    // Stores the text through DefWindowProcW directly. Sending WM_SETTEXT to the window would
    // reach EditProc, which resets the selection and the modified flag and sends its own
    // EN_CHANGE.
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    state.modified = true;
  }
  state.anchor = state.caret = low + insert.size();
  ScrollToCaret(hwnd, state, text);
  InvalidateRect(hwnd, nullptr, TRUE);
  // Both notifications wait until the text, selection and scroll position are in place. EN_MAXTEXT
  // can come alone, when nothing fitted and nothing was selected.
  if (cut) Notify(hwnd, state, EN_MAXTEXT);
  if (!insert.empty() || high > low) Notify(hwnd, state, EN_CHANGE);
}

// Backspace and Delete: the selection, else the character before or after the caret.
void Erase(HWND hwnd, bool forward) {
  EditState& state = EditData(hwnd);
  if (state.anchor == state.caret) {
    const std::u16string text = Text(hwnd);
    // Selects the neighbouring character by moving the anchor, so that the replacement below
    // removes it just like a real selection.
    state.anchor = forward ? EditLines::Next(text, state.caret) : EditLines::Previous(text, state.caret);
  }
  ReplaceSelection(hwnd, std::u16string());
}

// The clipboard's text, or nothing when it holds none or another window holds it open.
std::u16string ClipboardText(HWND hwnd) {
  std::u16string text;
  if (OpenClipboard(hwnd) == FALSE) return text;
  if (const HANDLE block = GetClipboardData(CF_UNICODETEXT); block != nullptr) {
    const auto size = static_cast<std::size_t>(GlobalSize(block)) / sizeof(char16_t);
    if (const auto* chars = static_cast<const char16_t*>(GlobalLock(block)); chars != nullptr) {
      // The search for the terminator stops at the block's size, so a block without one is not
      // read past its end.
      text.assign(chars, std::find(chars, chars + size, u'\0'));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

// A password's characters never leave the edit.
void Copy(HWND hwnd) {
  const EditState& state = EditData(hwnd);
  if (Password(hwnd) || state.anchor == state.caret) return;
  const std::u16string text = Text(hwnd);
  // substr throws for a start past the end, hence the cap; a count that is too large is harmless.
  const std::u16string part = text.substr(std::min(state.Low(), text.size()), state.High() - state.Low());
  if (OpenClipboard(hwnd) == FALSE) return;
  EmptyClipboard();
  // CF_UNICODETEXT data ends with a null, so its unit is counted and copied too.
  const SIZE_T bytes = (part.size() + 1) * sizeof(char16_t);
  if (const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes); block != nullptr) {
    std::memcpy(GlobalLock(block), part.c_str(), bytes);
    GlobalUnlock(block);
    // Once SetClipboardData succeeds the system owns the block and it must not be freed here;
    // after a failure it is still ours.
    if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) GlobalFree(block);
  }
  CloseClipboard();
}

void Paste(HWND hwnd) {
  std::u16string text = ClipboardText(hwnd);
  if (Multiline(hwnd)) {
    text = EditLines::WithCrLf(text);
  } else if (const auto end = text.find_first_of(u"\r\n"); end != std::u16string::npos) {
    // "one\ntwo" pastes "one"; a text that begins with a line break pastes nothing.
    text.resize(end);  // a single line takes the first
  }
  // An empty replacement would delete the selection, so with nothing to paste it is left alone.
  if (!text.empty()) ReplaceSelection(hwnd, text);
}

// Up and Down: the nearest position on the line above or below.
std::size_t LineStep(HWND hwnd, const EditState& state, const std::u16string& text, bool down) {
  const EditView view(hwnd, text);
  const auto& lines = view.lines.Lines();
  const std::size_t line = view.lines.LineOf(state.caret);
  if (down ? line + 1 >= lines.size() : line == 0) return state.caret;
  // The x comes from the present caret and is not remembered between steps: after passing through
  // a short line, the next step goes on from that line's end.
  const int x = view.X(state.caret, lines[line].start);
  const EditLine& target = lines[down ? line + 1 : line - 1];
  return view.Nearest(target, target.start, x);
}

void KeyDown(HWND hwnd, WPARAM key) {
  EditState& state = EditData(hwnd);
  const std::u16string text = Text(hwnd);
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool multiline = Multiline(hwnd);
  std::size_t caret = state.caret;
  switch (key) {
    case VK_LEFT:
      // A plain Left with a selection only collapses it to its lower end; Shift or Ctrl moves from
      // the caret instead. Right mirrors this with the upper end.
      if (!shift && !control && state.anchor != state.caret) caret = state.Low();
      else caret = control ? PreviousWord(text, caret) : EditLines::Previous(text, caret);
      break;
    case VK_RIGHT:
      if (!shift && !control && state.anchor != state.caret) caret = state.High();
      else caret = control ? NextWord(text, caret) : EditLines::Next(text, caret);
      break;
    case VK_UP:
    case VK_DOWN:
      if (!multiline) return;
      caret = LineStep(hwnd, state, text, key == VK_DOWN);
      break;
    case VK_HOME:
    case VK_END:
      // Home and End stay within the caret's line, a wrapped one included, only in a multi-line
      // edit without Ctrl; otherwise they go to the ends of the text.
      if (multiline && !control) {
        const EditView view(hwnd, text);
        const EditLine& line = view.lines.Lines()[view.lines.LineOf(state.caret)];
        caret = key == VK_HOME ? line.start : line.end;
      } else {
        caret = key == VK_HOME ? 0 : text.size();
      }
      break;
    case VK_DELETE:
      if (!ReadOnly(hwnd)) Erase(hwnd, true);
      // Returns instead of breaking: Erase has already placed the caret, and the copy taken above
      // is out of date.
      return;
    default:
      return;
  }
  // Shift keeps the anchor and so extends the selection; without it both ends move together and
  // nothing stays selected.
  Select(hwnd, shift ? state.anchor : caret, caret);
}

void Char(HWND hwnd, WCHAR c) {
  switch (c) {
    case 0x01:  // Ctrl+A
      Select(hwnd, 0, kMaxLimit);
      return;
    case 0x03:  // Ctrl+C
      // The clipboard keys go through messages, so that the read-only and password checks in
      // EditProc apply to them as well.
      SendMessageW(hwnd, WM_COPY, 0, 0);
      return;
    case 0x16:  // Ctrl+V
      SendMessageW(hwnd, WM_PASTE, 0, 0);
      return;
    case 0x18:  // Ctrl+X
      SendMessageW(hwnd, WM_CUT, 0, 0);
      return;
    default:
      break;
  }
  // Comes after the control keys, so select all and copy still work in a read-only edit.
  if (ReadOnly(hwnd)) return;
  // Backspace must be tested before the range check, which drops control characters other than
  // Tab, and 0x7F as well.
  if (c == u'\b') Erase(hwnd, false);
  else if ((c == u'\r' || c == u'\n') && Multiline(hwnd)) ReplaceSelection(hwnd, u"\r\n");
  else if (c == u'\t' || (c >= 0x20 && c != 0x7F)) ReplaceSelection(hwnd, std::u16string(1, c));
}

// The character boundary nearest a point of the client area, and its line.
std::pair<std::size_t, std::size_t> CharacterAt(HWND hwnd, POINT point) {
  const EditState& state = EditData(hwnd);
  const EditView view(hwnd, Text(hwnd));
  if (!Multiline(hwnd)) {
    // A single-line edit is treated as one line that starts at the first character shown, because
    // x is measured from there.
    const EditLine line{std::min(state.scroll, view.shown.size()), view.shown.size()};
    return {view.Nearest(line, line.start, point.x), 0};
  }
  const auto& lines = view.lines.Lines();
  const long row = point.y < kTop ? -1 : (point.y - kTop) / view.lineHeight;
  const auto index = static_cast<std::size_t>(
      std::clamp<long>(static_cast<long>(state.topLine) + row, 0, static_cast<long>(lines.size()) - 1));
  return {view.Nearest(lines[index], lines[index].start, point.x), index};
}

// The lines shown, with the selection in the highlight colours while the edit has the focus.
void PaintEdit(HWND hwnd) {
  const EditState& state = EditData(hwnd);
  // Read-only and disabled edits ask the parent for the colours of a static control.
  const bool plain = ReadOnly(hwnd) || IsWindowEnabled(hwnd) == FALSE;
  ControlPaint paint(hwnd, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  const HDC dc = paint.dc();
  FillRect(dc, &paint.client, paint.brush);
  if (!paint.enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  const EditView view(hwnd, paint.text);
  const auto& lines = view.lines.Lines();
  const bool selecting = GetFocus() == hwnd && state.anchor != state.caret;
  int y = kTop;
  for (std::size_t i = state.topLine; i < lines.size() && y < paint.client.bottom; ++i, y += view.lineHeight) {
    // A scrolled single-line edit is drawn from its first character shown; a multi-line edit draws
    // each line from its start.
    const std::size_t from = std::max(lines[i].start, Multiline(hwnd) ? 0 : state.scroll);
    const std::u16string_view run = std::u16string_view(view.shown).substr(from, lines[i].end > from ? lines[i].end - from : 0);
    SetTextColor(dc, paint.enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT));
    ExtTextOutW(dc, kMargin, y, ETO_CLIPPED, &paint.client, run.data(), static_cast<UINT>(run.size()), nullptr);
    // Cuts the selection down to this line: for a line from 10 to 20, a selection from 15 to 25
    // leaves 15 to 20. Lines it does not touch are skipped below.
    const std::size_t low = std::max(state.Low(), from);
    const std::size_t high = std::min(state.High(), lines[i].end);
    if (!selecting || low >= high) continue;
    // The selected part is drawn again over the normal text. Its edges are measured from the same
    // start as the line, so that the characters land in the same place.
    const RECT selected{view.X(low, from), y, view.X(high, from), y + view.lineHeight};
    FillRect(dc, &selected, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::u16string_view part = std::u16string_view(view.shown).substr(low, high - low);
    ExtTextOutW(dc, selected.left, y, ETO_CLIPPED, &selected, part.data(), static_cast<UINT>(part.size()), nullptr);
  }
}

void TakeFocus(HWND hwnd) {
  const EditView view(hwnd, Text(hwnd));
  // A new caret is hidden until ShowCaret, so it is placed first. WM_KILLFOCUS destroys it again.
  CreateCaret(hwnd, nullptr, 1, view.lineHeight);
  const POINT at = CaretPoint(hwnd, EditData(hwnd), view);
  SetCaretPos(at.x, at.y);
  ShowCaret(hwnd);
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      // The new text must be stored first, since ScrollToCaret below is given what Text reads
      // back. The limit is not applied to text set this way.
      const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
      EditState& state = EditData(hwnd);
      state.anchor = state.caret = state.scroll = state.topLine = 0;
      state.modified = false;
      ScrollToCaret(hwnd, state, Text(hwnd));
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, state, EN_CHANGE);
      return result;
    }
    case WM_GETDLGCODE:
      // IsDialogMessageW acts on these bits: letters and arrows reach the edit instead of choosing
      // mnemonics or moving through the group. Tab is not asked for, so it still moves the focus.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (message == WM_SETFOCUS) TakeFocus(hwnd);
      else DestroyCaret();
      // The selection is drawn only with the focus, so gaining or losing it needs a repaint.
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, EditData(hwnd), message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      KeyDown(hwnd, wParam);
      return 0;
    case WM_CHAR:
      Char(hwnd, static_cast<WCHAR>(wParam));
      return 0;
    case WM_COPY:
      Copy(hwnd);
      return 0;
    case WM_CUT:
    case WM_CLEAR:
      // A password can be cleared but not cut. Cutting from a read-only edit does nothing at all,
      // not even the copy.
      if (ReadOnly(hwnd) || (message == WM_CUT && Password(hwnd))) return 0;
      if (message == WM_CUT) Copy(hwnd);
      if (EditData(hwnd).anchor != EditData(hwnd).caret) ReplaceSelection(hwnd, std::u16string());
      return 0;
    case WM_PASTE:
      if (!ReadOnly(hwnd)) Paste(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Taking the focus creates the system caret, so it comes before Select, which moves that
      // caret only in the focused edit.
      SetFocus(hwnd);
      SetCapture(hwnd);
      const std::size_t at = CharacterAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}).first;
      Select(hwnd, (wParam & MK_SHIFT) != 0 ? EditData(hwnd).anchor : at, at);
      return 0;
    }
    case WM_MOUSEMOVE:
      // The capture taken at button down marks a drag; the anchor stays and the caret follows the
      // mouse, outside the window too.
      if (GetCapture() == hwnd)
        Select(hwnd, EditData(hwnd).anchor, CharacterAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}).first);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case EM_SETSEL: {
      // Read as signed so that -1 is recognised. A negative start drops the selection at the
      // caret; a negative end means the end of the text, so 0 and -1 select everything.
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
      // The return value has 16 bits for each end, so beyond 0xFFFF it is -1 and only the two
      // pointers give the positions.
      if (state.High() > 0xFFFF) return -1;
      return MAKELRESULT(static_cast<WORD>(state.Low()), static_cast<WORD>(state.High()));
    }
    case EM_CHARFROMPOS: {
      const auto [at, line] = CharacterAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return MAKELRESULT(static_cast<WORD>(at), static_cast<WORD>(line));
    }
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(EditView(hwnd, Text(hwnd)).lines.Lines().size());
    case EM_LINEFROMCHAR: {
      const EditState& state = EditData(hwnd);
      // A negative index asks for the line where the selection starts.
      const auto at = static_cast<LONG_PTR>(wParam) < 0 ? state.Low() : static_cast<std::size_t>(wParam);
      return static_cast<LRESULT>(EditView(hwnd, Text(hwnd)).lines.LineOf(at));
    }
    case EM_GETFIRSTVISIBLELINE:
      // For a single-line edit the answer is the first character shown, not a line.
      return static_cast<LRESULT>(Multiline(hwnd) ? EditData(hwnd).topLine : EditData(hwnd).scroll);
    case EM_REPLACESEL:
      ReplaceSelection(hwnd, lParam != 0 ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string());
      return 0;
    case EM_LIMITTEXT:
      // Zero lifts the limit to the maximum. Text already longer stays; only later insertions are
      // held back.
      EditData(hwnd).limit = wParam == 0 ? kMaxLimit : std::min<std::size_t>(wParam, kMaxLimit);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(EditData(hwnd).limit);
    case EM_SETREADONLY:
      // The flag lives in the window style, where ReadOnly looks it up on each use.
      SetWindowLongW(hwnd, GWL_STYLE,
                     static_cast<LONG>(wParam != 0 ? (Style(hwnd) | ES_READONLY) : (Style(hwnd) & ~static_cast<DWORD>(ES_READONLY))));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case EM_GETMODIFY:
      return EditData(hwnd).modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      EditData(hwnd).modified = wParam != 0;
      return 0;
    case EM_SCROLLCARET:
      // Selecting the same range again is enough, because Select ends by scrolling the caret into
      // view.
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
      // Done at WM_NCCREATE, before the window is in use, and then passed on so that creation
      // continues as for a plain edit.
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
      // The previous mask is returned, so a caller can silence EN_CHANGE for a while and restore
      // it.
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
      // Goes through EM_SETSEL, so negative ends mean the same here: 0 and -1 select everything.
      EditProc(hwnd, EM_SETSEL, static_cast<WPARAM>(range->cpMin), range->cpMax);
      // Read back after clamping, so it can be less than the requested cpMax.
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
    // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive, which EditProc handles like a button
    // press.
    const WNDCLASSEXW description = ControlState::ClassOf(name, &RichEditProc, CS_DBLCLKS);
    RegisterClassExW(&description);  // ERROR_CLASS_ALREADY_EXISTS on later calls
  }
}

// The constructor runs during static initialisation, so this class needs no call such as the one
// above for the rich edits.
const ControlState::Registration kEditClass(u"Edit", &EditProc);

}  // namespace platform
