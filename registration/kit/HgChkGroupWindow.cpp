/*
 * Keeps the number of checked members between two limits. The maximum is enforced while the user
 * works, as members' check events arrive, and the minimum only when the page is validated. Both
 * sides use the same count over the child nodes, so no tally has to be kept in step.
 */
#include "registration/kit/HgChkGroupWindow.h"

#include "registration/kit/Constraint.h"
#include "registration/kit/ConstraintTexts.h"
#include "registration/kit/HgControl.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/PageScriptArguments.h"
#include "win/user.h"

HgChkGroupWindow::HgChkGroupWindow(const PageScriptArguments& arguments, HgWind& parent)
    : HgBasicGroup(arguments, parent), minimum_(arguments.minimum), maximum_(arguments.maximum) {}

// Children that are not controls, such as a caption, fail the cast and are passed over.
DWORD HgChkGroupWindow::CountChecked() {
  DWORD count = 0;
  HgList<HgWind*>& members = GetChildren();
  for (int i = 0; i < members.GetCount(); ++i)
    if (auto* control = dynamic_cast<HgControl*>(*members.GetAt(i)); control != nullptr && control->GetStoredCheck() != 0)
      ++count;
  return count;
}

LRESULT HgChkGroupWindow::OnEvent(HgWind* source, int event, LPARAM data) {
  if (source != this) {
    if (event == WindEvent::kCheckChanged) {
      if (CountChecked() > maximum_) {
        if (auto* member = dynamic_cast<HgControl*>(source)) {
          ::MessageBeep(MB_ICONASTERISK);
          // Muted, the member changes its state without sending another check event back into this
          // method.
          member->MuteEvents(true);
          member->SetCheck(0);
          member->MuteEvents(false);
        }
      }
      // A member's check event ends here and is not handed to the base group.
      return 0;
    }
    if (LeaveOnTab(event)) return 0;
  }
  return HgBasicGroup::OnEvent(source, event, data);
}

bool HgChkGroupWindow::Validate() {
  // With a minimum of 0 this is true for an empty group too, as the count is unsigned.
  if (CountChecked() >= minimum_) return true;
  const std::u16string name = DisplayName();
  const std::u16string text = minimum_ == 1 ? FormatConstraintText(ConstraintText::CheckGroupOneChoice, name)
                                            : FormatConstraintText(ConstraintText::CheckGroupChoices, minimum_, name);
  const std::u16string caption = GetConstraintText(ConstraintText::Caption);
  // A check group needs no constraint: without one it shows the box itself.
  if (Constraint* constraint = GetConstraint(); constraint != nullptr)
    constraint->ShowError(text, caption);
  else
    Constraint::ShowValidationBox(text, caption);
  return false;
}
