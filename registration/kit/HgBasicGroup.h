// A container window of a page (BASICGROUP, and the base of the other groups): the controls the
// script reads between the group and its ENDGROUP are its members, its children. A basic group
// only contains; it has no value of its own.
#pragma once

#include <string>

#include "registration/kit/HgBasicWindow.h"

class HgControl;

class HgBasicGroup : public HgBasicWindow {
 public:
  // Flags.
  static constexpr DWORD kCheckFirstMember = 0x1;
  static constexpr DWORD kCreatedHidden = 0x20000;
  static constexpr DWORD kNoTabStop = 0x800000;

  HgBasicGroup(const PageScriptArguments& arguments, HgWind& parent);

  // At ENDGROUP, once the members are made.
  virtual void EndGroup() {}

  // An empty text.
  int GetValue(WCHAR* buffer, int max) override;
  void SetValue(std::u16string_view) override {}

  const std::u16string& GetTitle() const { return title_; }

 protected:
  // The window that takes the keyboard input the group is given; null leaves it with the group.
  virtual HWND FocusTarget() { return nullptr; }
  // The first item of the group for the dialog manager's group search; null when none shows.
  HWND FirstItem();
  // Tab (kRadioTab) and Shift+Tab (kRadioShiftTab) from a member: the keyboard input goes to
  // the tab item after or before the group in its parent window. False for other events.
  bool LeaveOnTab(int event);
  // ENDGROUP of a group with kCheckFirstMember: the first member is checked.
  void CheckFirstMember();
  // The member control, searched depth first through each member, that matches; null when none.
  template <class Match>
  HgControl* FindMemberControl(Match match);
  // The controller's display name for the group's code; empty without one.
  std::u16string DisplayName();

  void OnSetFocus(CWnd* previous);

  DECLARE_MESSAGE_MAP()

 private:
  std::u16string title_;
};

template <class Match>
HgControl* HgBasicGroup::FindMemberControl(Match match) {
  HgList<HgWind*>& members = GetChildren();
  for (int i = 0; i < members.GetCount(); ++i)
    if (auto* control = dynamic_cast<HgControl*>(match(**members.GetAt(i)))) return control;
  return nullptr;
}
