/*
 * Keeps the text of an edit field aligned with a mask, so that character i of the text belongs to
 * mask position i. SetConstraint builds the key filter the other methods depend on; until then
 * Positions is 0 and typing is ignored. A key goes through FullText, which brings the text to mask
 * length, then to the filter's ApplyKey, and reaches the window if accepted. Focus and mouse
 * handlers use the filter's first failing position to limit the selection or caret.
 */
#include "registration/kit/HgMaskEdit.h"

#include <algorithm>

#include "afx/CString.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/MaskConstraint.h"
#include "win/user.h"

namespace {
// The caret the field shows while the user types: a block over one position.
constexpr int kBlockCaretWidth = 7;
constexpr int kBlockCaretHeight = 14;
constexpr int kMaxMaskValue = 512;
}  // namespace

BEGIN_MESSAGE_MAP(HgMaskEdit, HgEdit)
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_SETFOCUS()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void HgMaskEdit::SetConstraint(Constraint* constraint) {
  // A null or non-mask constraint fails the cast and leaves the present filter and constraint in
  // place.
  auto* mask = dynamic_cast<MaskConstraint*>(constraint);
  if (mask == nullptr) return;
  std::u16string maskText;
  std::u16string blank;
  mask->GetMaskTexts(&maskText, &blank);
  filter_ = std::make_unique<KeyFilter>(maskText, blank);
  HgWind::SetConstraint(constraint);
}

std::u16string HgMaskEdit::Blank() const {
  if (filter_ == nullptr) return {};
  std::u16string blank = filter_->GetText();
  blank.resize(static_cast<std::size_t>(Positions()), u' ');
  return blank;
}

void HgMaskEdit::SetValue(std::u16string_view text) {
  std::u16string value(text);
  if (filter_ != nullptr) {
    // With a 4-position mask "123456" becomes "1234"; a shorter value stays short here and is
    // filled up by FullText.
    if (value.size() > static_cast<std::size_t>(Positions())) value.resize(static_cast<std::size_t>(Positions()));
    if (value.empty()) value = Blank();
  }
  HgWind::SetValue(value);
}

int HgMaskEdit::GetValue(WCHAR* buffer, int max) {
  const Constraint* constraint = GetConstraint();
  if (filter_ != nullptr && constraint != nullptr && (constraint->GetFlags() & kBlankIsEmpty) != 0 &&
      WindowText() == Blank()) {
    if (buffer != nullptr && max > 0) buffer[0] = 0;
    return 0;
  }
  return HgWind::GetValue(buffer, max);
}

std::u16string HgMaskEdit::WindowText() const {
  CString text;
  GetWindowText(text);
  return std::u16string(static_cast<LPCWSTR>(text), static_cast<std::size_t>(text.GetLength()));
}

// Only the returned copy is padded, the window keeps a short text: with the blank text "  -  ", a
// window text "12" gives "12-  ". Callers may therefore index every position below Positions().
std::u16string HgMaskEdit::FullText() {
  const auto n = static_cast<std::size_t>(Positions());
  std::u16string text = WindowText();
  if (text.empty()) {
    text = Blank();
    SetWindowText(text.c_str());
  } else if (text.size() > n) {
    text.resize(n);
    SetWindowText(text.c_str());
  }
  if (text.size() < n) text += Blank().substr(text.size());
  return text;
}

int HgMaskEdit::FirstMismatch(const std::u16string& text) const {
  int failing = -1;
  if (filter_ != nullptr && !filter_->Matches(text, &failing)) return failing;
  return -1;
}

// Compares with the blank text again because GetValue reports a blank field as empty only for
// constraints with kBlankIsEmpty.
bool HgMaskEdit::ValueIsEmpty() {
  WCHAR value[kMaxMaskValue] = {};
  GetValue(value, kMaxMaskValue);
  return value[0] == 0 || std::u16string_view(value) == Blank();
}

void HgMaskEdit::PlaceCaret(int caret) {
  SetSel(caret, caret, TRUE);
  SendMessage(EM_SCROLLCARET);
}

void HgMaskEdit::Restore(int start, int end, int caret) {
  std::u16string text = FullText();
  const std::u16string blank = Blank();
  const int n = Positions();
  start = std::clamp(start, 0, n);
  // A bare caret still blanks one position: start 3, end 3 becomes [3, 4). With start equal to n
  // the range is empty and nothing is blanked.
  end = std::clamp(std::max(end, start + 1), 0, n);
  for (int i = start; i < end; ++i) text[static_cast<std::size_t>(i)] = blank[static_cast<std::size_t>(i)];
  SetWindowText(text.c_str());
  PlaceCaret(std::max(caret, 0));
}

void HgMaskEdit::OnChar(UINT nChar, UINT, UINT) {
  const int n = Positions();
  if (n == 0) return;
  ::CreateCaret(m_hWnd, nullptr, kBlockCaretWidth, kBlockCaretHeight);
  ::ShowCaret(m_hWnd);
  std::u16string text = FullText();
  int start = 0;
  int end = 0;
  GetSel(start, end);
  // A caret behind the last position would index past the text, so typing there acts on the last
  // position.
  start = std::min(start, n - 1);
  if (nChar == u'\b') {
    // Backspace blanks the position at the caret, which the block caret covers, and then steps
    // left; Restore turns a caret of -1 into 0.
    Restore(start, end, start - 1);
    return;
  }
  text[static_cast<std::size_t>(start)] = static_cast<WCHAR>(nChar);
  int caret = start;
  // The key was put into a local copy, so a refusal leaves the window text as it was.
  if (!filter_->ApplyKey(text, start, n, caret)) return;
  SetWindowText(text.c_str());
  PlaceCaret(caret);
  PerformEvent(AttachEvent::kValueChanged);
}

void HgMaskEdit::OnKeyDown(UINT nChar, UINT, UINT) {
  if (filter_ == nullptr || nChar != VK_DELETE) {
    Default();
    return;
  }
  int start = 0;
  int end = 0;
  GetSel(start, end);
  // Delete is not passed to the edit control, which would pull later characters out of their mask
  // positions.
  if (start < Positions()) Restore(start, end, start);
}

void HgMaskEdit::OnSetFocus(CWnd* pOldWnd) {
  HgEdit::OnSetFocus(pOldWnd);
  if (filter_ == nullptr) return;
  if (ValueIsEmpty()) {
    PlaceCaret(0);
    return;
  }
  const std::u16string text = WindowText();
  const int failing = FirstMismatch(text);
  SetSel(0, failing >= 0 ? failing : static_cast<int>(text.size()), TRUE);
  SendMessage(EM_SCROLLCARET);
}

void HgMaskEdit::OnLButtonDown(UINT, CPoint point) {
  Default();
  if (filter_ == nullptr) return;
  if (ValueIsEmpty()) {
    PlaceCaret(0);
    return;
  }
  const std::u16string text = WindowText();
  const int at = LOWORD(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(point.x, point.y)));
  const int failing = FirstMismatch(text);
  // The control has already placed the caret. With the first mismatch at 3, a click at 7 moves it
  // back to 3, while a click at 2 stands.
  if (failing >= 0 && failing < at) PlaceCaret(failing);
  else if (static_cast<int>(text.size()) < at) PlaceCaret(static_cast<int>(text.size()));
  else SendMessage(EM_SCROLLCARET);
}
