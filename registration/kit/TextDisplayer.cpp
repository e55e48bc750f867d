/*
 * Appends text to an edit control by moving the caret to the end and replacing an empty selection.
 * The control is looked up anew for each write or clear, so the displayer can be set up before its
 * window exists, and output is dropped while there is none.
 */
#include "registration/kit/TextDisplayer.h"

#include <string>

#include "afx/CWnd.h"
#include "win/user.h"

namespace {

// The text is appended at this position: the end of a log of up to that many characters.
constexpr WPARAM kLogEnd = 32000;

// Equal start and end select nothing and only place the caret; the control takes a position beyond
// its text as the end.
void SelectLogEnd(HWND edit) {
  ::SendMessageW(edit, EM_SETSEL, kLogEnd, static_cast<LPARAM>(kLogEnd));
  ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace

void TextDisplayer::SetTarget(CWnd* dialog, WORD itemId) {
  dialog_ = dialog;
  itemId_ = itemId;
}

HWND TextDisplayer::Target() const {
  // A dialog with an item id takes precedence, and window_ is not tried even when the dialog has
  // no window yet.
  if (dialog_ != nullptr && itemId_ != 0)
    return dialog_->m_hWnd != nullptr ? ::GetDlgItem(dialog_->m_hWnd, itemId_) : nullptr;
  return window_ != nullptr ? window_->m_hWnd : nullptr;
}

void TextDisplayer::Clear() {
  if (!IsEnabled()) return;
  if (const HWND target = Target()) ::SetWindowTextW(target, u"");
}

void TextDisplayer::WriteRaw(const WCHAR* text, int length) {
  if (text == nullptr || length <= 0) return;
  const HWND target = Target();
  if (!IsEnabled() || target == nullptr) return;
  // The message needs a terminated string, while the caller passes only a pointer and a length.
  const std::u16string appended(text, static_cast<std::size_t>(length));
  SelectLogEnd(target);
  ::SendMessageW(target, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(appended.c_str()));
  SelectLogEnd(target);
}
