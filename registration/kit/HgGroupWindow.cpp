/*
 * Keeps one member of a radio group selected, in selected_. A member's check event arrives in
 * OnEvent and goes to MemberChecked, which unchecks the old member, stores the new one and raises
 * kRadioGroup. SetValue takes the same path by checking the member it finds. Unchecking and
 * raising can run handlers that destroy the group, so Life() is tested before members are touched
 * again.
 */
#include "registration/kit/HgGroupWindow.h"

#include "registration/kit/Constraint.h"
#include "registration/kit/ConstraintTexts.h"
#include "registration/kit/HgControl.h"
#include "registration/kit/KitEvents.h"

namespace {

constexpr int kGroupValueLength = 256;

void UncheckMember(HgWind* member) {
  // The cast gives null for a null member, as when nothing is selected yet, and for one that is no
  // HgControl; both are skipped.
  if (auto* control = dynamic_cast<HgControl*>(member)) control->SetCheck(0);
}

}  // namespace

HgGroupWindow::HgGroupWindow(const PageScriptArguments& arguments, HgWind& parent) : HgBasicGroup(arguments, parent) {
  if (IsCreated()) SetWindowText(GetTitle().c_str());
}

LRESULT HgGroupWindow::OnEvent(HgWind* source, int event, LPARAM data) {
  if (source != this) {
    if (event == WindEvent::kCheckChanged) {
      // The member's own event ends here; listeners get kRadioGroup in its place.
      MemberChecked(source, data);
      return 0;
    }
    if (LeaveOnTab(event)) return 0;
  }
  return HgBasicGroup::OnEvent(source, event, data);
}

void HgGroupWindow::MemberChecked(HgWind* member, LPARAM data) {
  // Ignores unchecking and a repeated check of the selected member. With A selected and B checked,
  // unchecking A comes back here with data 0 and stops at this line.
  if (data == 0 || member == selected_) return;
  const auto life = Life();
  UncheckMember(selected_);
  if (life.expired()) return;
  // Stored before the event is raised, so a handler that asks for the value gets the new member's.
  selected_ = member;
  RaiseEvent(WindEvent::kRadioGroup, reinterpret_cast<LPARAM>(member));
}

void HgGroupWindow::SetValue(std::u16string_view text) {
  HgControl* found = nullptr;
  if ((GetFlags() & kValueIsCode) != 0) {
    // A code is four characters, so longer text is cut to its first four.
    const FourCharCode code(text.substr(0, 4));
    found = FindMemberControl([&](HgWind& member) { return member.FindByCode(code); });
  } else {
    found = FindMemberControl([&](HgWind& member) { return member.FindByText(text); });
  }
  // Setting the value already selected raises no event.
  if (found == nullptr || found == selected_) return;
  const auto life = Life();
  UncheckMember(selected_);
  // Checking it raises the check event, which selects it (and raises kRadioGroup) from within.
  if (!life.expired()) found->SetCheck(1);
  // Normally MemberChecked has set this already; the assignment keeps the selection right if
  // checking raised no event.
  if (!life.expired()) selected_ = found;
}

int HgGroupWindow::GetValue(WCHAR* buffer, int max) {
  if (buffer == nullptr || max <= 0) return 0;
  if (selected_ == nullptr) return HgBasicGroup::GetValue(buffer, max);
  const int length = selected_->GetValue(buffer, max);
  // A code needs four characters and a terminating zero, so a buffer of 4 or fewer gets the
  // member's value instead.
  if ((GetFlags() & kValueIsCode) == 0 || max <= 4) return length;
  selected_->GetCode().GetText(buffer);
  return static_cast<int>(selected_->GetCode().Text().size());
}

void HgGroupWindow::GetValueAndData(WCHAR* buffer, int max, WCHAR** data, int dataMax) {
  GetValue(buffer, max);
  // On entry *data points to the caller's buffer of dataMax; on return it is GetData's result, or
  // null with no selection.
  if (data == nullptr || *data == nullptr) return;
  *data = selected_ != nullptr ? selected_->GetData(*data, dataMax) : nullptr;
}

bool HgGroupWindow::Validate() {
  const Constraint* constraint = GetConstraint();
  const bool required = constraint != nullptr && (constraint->GetFlags() & Constraint::kRequired) != 0;
  WCHAR value[kGroupValueLength] = {};
  GetValue(value, kGroupValueLength);
  // An optional or filled group is left to the attached validation event. A required group without
  // a value shows the message and fails before that event is performed.
  if (!required || value[0] != u'\0') return PerformEvent(AttachEvent::kValidate);
  const std::u16string name = DisplayName();
  Constraint::ShowValidationBox(name.empty() ? GetConstraintText(ConstraintText::RadioGroupRequired)
                                             : FormatConstraintText(ConstraintText::RadioGroupRequiredNamed, name),
                                GetConstraintText(ConstraintText::Caption));
  return false;
}

HWND HgGroupWindow::FocusTarget() {
  // Focus goes to the chosen button if it has a window, otherwise to the group's first item.
  if (selected_ != nullptr && selected_->GetWindow() != nullptr) return selected_->GetWindow()->m_hWnd;
  return FirstItem();
}
