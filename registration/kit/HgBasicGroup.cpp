/*
 * Sets up a group's window and gives derived groups their shared handling of focus, tabbing and
 * the first member. Focus given to the group is passed to whatever FocusTarget names, while
 * LeaveOnTab takes it back out to the parent's tab order. The group's own value is always empty.
 */
#include "registration/kit/HgBasicGroup.h"

#include "registration/kit/HgControl.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/WizardController.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(HgBasicGroup, CWnd)
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

HgBasicGroup::HgBasicGroup(const PageScriptArguments& arguments, HgWind& parent) : HgBasicWindow(arguments, parent) {
  if (!IsCreated()) return;
  SetFlags(arguments.flags);
  if (arguments.hasTitle) title_ = arguments.title;
  // The tab stop lets the group take focus, and the control-parent style lets the dialog manager
  // look among its members.
  if ((arguments.flags & kNoTabStop) == 0) {
    ModifyStyle(0, WS_TABSTOP);
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  }
  if ((arguments.flags & kCreatedHidden) != 0) Show(false);
}

int HgBasicGroup::GetValue(WCHAR* buffer, int max) {
  // Terminates the buffer so the caller can read it as an empty text.
  if (buffer != nullptr && max > 0) buffer[0] = u'\0';
  return 0;
}

HWND HgBasicGroup::FirstItem() { return ::GetNextDlgGroupItem(m_hWnd, nullptr, FALSE); }

bool HgBasicGroup::LeaveOnTab(int event) {
  if (event != WindEvent::kRadioTab && event != WindEvent::kRadioShiftTab) return false;
  const HWND parent = ::GetParent(m_hWnd);
  // Searches from the group's own window, not the member's, so the remaining members are not the
  // starting point; TRUE asks for the previous item.
  const HWND next = ::GetNextDlgTabItem(parent, m_hWnd, event == WindEvent::kRadioShiftTab ? TRUE : FALSE);
  if (next != nullptr && next != m_hWnd) ::SetFocus(next);
  // The event counts as used even when there is no other item to go to.
  return true;
}

void HgBasicGroup::CheckFirstMember() {
  // Needs the members to exist already, and takes the first child in the list.
  if ((GetFlags() & kCheckFirstMember) == 0 || GetChildCount() == 0) return;
  (*GetChildren().GetAt(0))->SetValue(u"1");
}

std::u16string HgBasicGroup::DisplayName() {
  WizardController* controller = WizardController::Above(this);
  return controller != nullptr ? controller->GetFieldDisplayName(GetCode()) : std::u16string();
}

void HgBasicGroup::OnSetFocus(CWnd*) {
  if (const HWND target = FocusTarget(); target != nullptr) ::SetFocus(target);
}
