/*
 * Runs a text field whose typed and pasted characters pass through one filter. A typed character
 * reaches OnChar, which asks Allowed() before the edit control sees it and then performs
 * kValueChanged. A paste is read from the clipboard, reduced by PastedKeys and sent back as
 * WM_CHAR messages, so it meets the same constraint. Handlers of these events may destroy the
 * field, which is why OnPaste holds a Life() token and tests it between steps.
 */
#include "registration/kit/HgEdit.h"

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/ControlWindow.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptSettings.h"
#include "win/kernel.h"
#include "win/user.h"

namespace {

// Script edits taller than this are multi-line.
constexpr LONG kSingleLineHeight = 24;
constexpr WCHAR kPasteCharacter = 0x16;

// The clipboard's text; the clipboard is closed again before anything is typed.
std::u16string ReadClipboardText(HWND owner) {
  std::u16string text;
  if (::OpenClipboard(owner) == FALSE) return text;
  if (const HANDLE block = ::GetClipboardData(CF_UNICODETEXT); block != nullptr) {
    // The block's size bounds the loop below, so text without a terminating zero is not read past
    // its end: a block of 10 bytes gives at most 5 characters.
    const auto size = static_cast<std::size_t>(::GlobalSize(block)) / sizeof(WCHAR);
    if (const auto* chars = static_cast<const WCHAR*>(::GlobalLock(block)); chars != nullptr) {
      for (std::size_t i = 0; i < size && chars[i] != 0; ++i) text += chars[i];
      ::GlobalUnlock(block);
    }
  }
  ::CloseClipboard();
  return text;
}

// What of pasted text is typed: no control characters but tab and, in a multi-line edit, one
// CR for each line break (CR LF, CR or LF), so that nothing pasted can paste, cut or undo.
std::u16string PastedKeys(const std::u16string& text, bool multiline) {
  // "a", CR LF, "b", LF, "c" becomes a, CR, b, CR, c in a multi-line edit and "abc" in a
  // single-line one.
  std::u16string keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const WCHAR c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (!multiline) continue;
      // Skips the LF of a CR LF pair, which would otherwise count as a second line break.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      keys += u'\r';
    } else if (c >= 0x20 || c == u'\t') {
      keys += c;
    }
  }
  return keys;
}

}  // namespace

BEGIN_MESSAGE_MAP(HgEdit, CEdit)
  ON_WM_CHAR()
  ON_WM_KEYUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(WM_PASTE, &HgEdit::OnPaste)
END_MESSAGE_MAP()

HgEdit::HgEdit(const PageScriptArguments& arguments, HgWind& parent) : HgWind(&parent) {
  SetCode(arguments.code);
  // Measured before scaling, so the choice does not depend on the screen: a height of 24 is
  // single-line, 25 is multi-line.
  const bool multiline = arguments.rect.bottom - arguments.rect.top > kSingleLineHeight;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (multiline ? ES_MULTILINE : ES_AUTOHSCROLL);
  const DWORD flags = PageScriptSettings::Get().defaultFlags;
  SetFlags(flags);
  if ((flags & kPassword) != 0) style |= ES_PASSWORD;
  if ((arguments.options & PageScriptArguments::kFirstEditAfterPage) != 0) style |= WS_GROUP;
  RECT rect = arguments.rect;
  ScaleRectForDpi(rect);
  Make(rect, style, (flags & kNoEdge) != 0 ? 0 : WS_EX_CLIENTEDGE, kControlId, parent);
  if (!IsCreated()) return;
  std::u16string text = arguments.text;
  // One trailing CR goes before the "_" test, so "_" followed by CR also gives an empty field.
  if (!text.empty() && text.back() == u'\r') text.pop_back();
  SetText(text == u"_" ? u"" : text);
}

HgEdit::HgEdit(const FourCharCode& code, const RECT& rect, LONG controlId, LONG, DWORD flags, HgWind* parent)
    : HgWind(parent) {
  SetCode(code);
  AddFlags(flags);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
  if ((flags & kNoEdge) == 0) style |= WS_BORDER;
  if ((flags & kStartsGroup) != 0) style |= WS_GROUP;
  RECT placed = rect;
  ScaleRectForDpi(placed);
  // With a null parent no window is made and IsCreated() stays false.
  if (parent != nullptr) Make(placed, style, WS_EX_CLIENTEDGE, controlId, *parent);
}

HgEdit::~HgEdit() {
  MuteEvents(true);
  DestroyWindow();
}

void HgEdit::Make(const RECT& rect, DWORD style, DWORD exStyle, LONG controlId, HgWind& parent) {
  if (!CreateControlWindow(*this, u"EDIT", u"", style, exStyle, rect, parent, controlId)) return;
  SetWindow(this);
  // The system font until the script's font is applied.
  SendMessage(WM_SETFONT, 0, FALSE);
}

void HgEdit::SetConstraint(Constraint* constraint) {
  HgWind::SetConstraint(constraint);
  // A maximum of 0 means no limit is set. The window must exist by now, since the limit is kept by
  // the edit control.
  if (constraint != nullptr && constraint->GetMaximumLength() > 0 && IsCreated())
    LimitText(static_cast<int>(constraint->GetMaximumLength()));
}

bool HgEdit::Allowed(WCHAR c) {
  const Constraint* constraint = GetConstraint();
  if (constraint == nullptr || (constraint->GetFlags() & Constraint::kAllowedCharacters) == 0) return true;
  // Control characters pass whatever the table says, so Backspace and the Ctrl combinations keep
  // working.
  if (c < 0x20 || constraint->IsAllowed(c)) return true;
  ::MessageBeep(MB_ICONHAND);
  return false;
}

void HgEdit::OnChar(UINT nChar, UINT, UINT) {
  const auto c = static_cast<WCHAR>(nChar);
  // Returning without Default() is what refuses the character: the edit control never receives it.
  if (!Allowed(c)) return;
  const Constraint* constraint = GetConstraint();
  // Ctrl+V arrives as this control character. With a table in force it is turned into OnPaste
  // here, so the pasted text is checked character by character. PastedKeys drops this character,
  // so a paste cannot start another one.
  if (c == kPasteCharacter && constraint != nullptr && (constraint->GetFlags() & Constraint::kAllowedCharacters) != 0) {
    OnPaste(0, 0);
    return;
  }
  Default();
  PerformEvent(AttachEvent::kValueChanged);
}

LRESULT HgEdit::OnPaste(WPARAM, LPARAM) {
  const auto life = Life();
  const std::u16string keys = PastedKeys(ReadClipboardText(m_hWnd), (GetStyle() & ES_MULTILINE) != 0);
  for (const WCHAR key : keys) {
    // Sent, not posted: OnChar has finished with one key before the next goes out, and its
    // kValueChanged handler may have deleted this object by then.
    SendMessage(WM_CHAR, key, 1);
    if (life.expired()) return 0;
  }
  // Performed once more after the last key, and also when the clipboard gave nothing to type.
  PerformEvent(AttachEvent::kValueChanged);
  if (!life.expired()) RaiseEvent(WindEvent::kEditKeyUp, 0);
  return 0;
}

void HgEdit::OnKeyUp(UINT, UINT, UINT) {
  Default();
  RaiseEvent(WindEvent::kEditKeyUp, 0);
}

void HgEdit::OnSetFocus(CWnd*) {
  // Selects the whole text on entry, so that typing replaces it.
  SetSel(0, -1);
  Default();
}

void HgEdit::OnKillFocus(CWnd*) {
  SetSel(0, 0);
  Default();
  // Raised last, after the control has finished losing the focus.
  RaiseEvent(WindEvent::kEditLeft, 0);
}
