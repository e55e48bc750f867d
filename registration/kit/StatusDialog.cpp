/*
 * Runs the progress window around a transfer: the owner opens it, may attach a status line and
 * start an icon range, and then calls the step method repeatedly, since no timer drives it here.
 * OK, Cancel and a direct destroy all end in DestroyWindow, which leaves the object itself alive.
 * Captions come from the string tables, with English defaults for missing entries.
 */
#include "registration/kit/StatusDialog.h"

#include <string>

#include "afx/CWinApp.h"
#include "registration/kit/StringTableMgr.h"
#include "win/gdi.h"
#include "win/time.h"
#include "win/user.h"

namespace {
constexpr FourCharCode kStatusTexts("STAT");
}  // namespace

StatusDialog::StatusDialog(WORD templateId, CWnd* parent) : templateId_(templateId), parent_(parent) {}

StatusDialog::~StatusDialog() {
  if (parent_ != nullptr) parent_->EnableWindow(TRUE);
  statusDisplayer_.reset();
}

BOOL StatusDialog::Open() {
  const BOOL created = Create(templateId_, parent_);
  if (!created) return created;
  ShowWindow(SW_SHOW);
  SetWindowText(GetTableString(u"Status", 3, kStatusTexts).c_str());
  ::SetDlgItemTextW(m_hWnd, IDCANCEL, GetTableString(u"Cancel", 2, kStatusTexts).c_str());
  return created;
}

DialogStaticDisplayer* StatusDialog::AttachDisplayer(int itemId) {
  if (itemId == 0) return nullptr;
  // A second call destroys the displayer made before, so pointers returned earlier become invalid.
  statusDisplayer_ = std::make_unique<DialogStaticDisplayer>(this, itemId);
  return statusDisplayer_.get();
}

BOOL StatusDialog::DestroyWindow() {
  if (statusDisplayer_ != nullptr) statusDisplayer_->SetEnabled(false);
  // The parent is enabled while the dialog still exists; otherwise Windows could not activate it
  // when the dialog goes and might bring another program forward.
  if (parent_ != nullptr) parent_->EnableWindow(TRUE);
  return CDialog::DestroyWindow();
}

void StatusDialog::StartAnimation(WORD item, WORD firstIcon, WORD lastIcon) {
  iconItem_ = item;
  firstIcon_ = currentIcon_ = firstIcon;
  lastIcon_ = lastIcon;
  SetDlgItemIcon(item, firstIcon);
  lastStep_ = platform::TimeSeconds();
}

void StatusDialog::StopAnimation(WORD icon) {
  // A first icon of 0 marks the animation as stopped. The item id is kept, so the closing icon
  // still finds its place.
  firstIcon_ = lastIcon_ = 0;
  if (icon != 0) SetDlgItemIcon(iconItem_, icon);
}

void StatusDialog::StepAnimation() {
  if (firstIcon_ == 0) return;
  const LONGLONG now = platform::TimeSeconds();
  // Times are whole seconds: after a step at 100, a call at 101 does nothing and one at 102 steps.
  if (now <= lastStep_ + 1) return;
  ++currentIcon_;
  // The last icon is part of the range: 5 to 7 shows 5, 6, 7, then 5 again.
  if (currentIcon_ > lastIcon_) currentIcon_ = firstIcon_;
  SetDlgItemIcon(iconItem_, currentIcon_);
  lastStep_ = now;
}

void StatusDialog::SetDlgItemIcon(int itemId, WORD iconId) {
  const HWND item = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, itemId) : nullptr;
  if (item == nullptr) return;
  // LoadIconW returns a shared icon, so it must not be destroyed when the next one replaces it.
  const HICON icon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(iconId));
  if (icon == nullptr) return;
  ::SendMessageW(item, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  ::UpdateWindow(item);
}

void StatusDialog::OnOK() { DestroyWindow(); }

void StatusDialog::OnCancel() {
  if (statusDisplayer_ != nullptr) {
    // Printing has to come before DestroyWindow, which disables the displayer.
    statusDisplayer_->Print(GetTableString(u"Cancelled.", 1, kStatusTexts).c_str(), true);
    statusDisplayer_->Print(u"", true);
  }
  // The flag is written through the caller's pointer, so that variable must outlive the dialog or
  // be detached with a null.
  if (cancelFlag_ != nullptr) *cancelFlag_ = 1;
  DestroyWindow();
}
