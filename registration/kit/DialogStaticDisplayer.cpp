/*
 * Writes text into one dialog control, looked up again on each call, so nothing happens while the
 * dialog has no window.
 */
#include "registration/kit/DialogStaticDisplayer.h"

#include <string>

#include "afx/CWnd.h"
#include "win/user.h"

HWND DialogStaticDisplayer::Item() const {
  if (itemId_ == 0 || dialog_ == nullptr || dialog_->m_hWnd == nullptr) return nullptr;
  return ::GetDlgItem(dialog_->m_hWnd, itemId_);
}

void DialogStaticDisplayer::Clear() {
  if (const HWND item = Item()) ::SetWindowTextW(item, u"");
}

void DialogStaticDisplayer::WriteRaw(const WCHAR* text, int length) {
  const HWND item = Item();
  if (item == nullptr) return;
  // The copy supplies the closing NUL that counted text may lack; null or empty text blanks the
  // control.
  const std::u16string shown = text != nullptr && length > 0 ? std::u16string(text, static_cast<std::size_t>(length))
                                                             : std::u16string();
  ::SetWindowTextW(item, shown.c_str());
}
