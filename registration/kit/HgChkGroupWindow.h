// A check group (CHECKGROUP): its checked members are counted against a minimum, which
// validation asks for, and a maximum, which a further check is undone to keep (with a beep and
// no event from the member). It has no value of its own.
#pragma once

#include "registration/kit/HgBasicGroup.h"

class HgChkGroupWindow : public HgBasicGroup {
 public:
  HgChkGroupWindow(const PageScriptArguments& arguments, HgWind& parent);

  void EndGroup() override { CheckFirstMember(); }
  LRESULT OnEvent(HgWind* source, int event, LPARAM data) override;
  bool Validate() override;

  DWORD GetMinimum() const { return minimum_; }
  DWORD GetMaximum() const { return maximum_; }
  // The members whose stored check state is not 0. A member's GetCheck may raise an event that
  // comes back here (the combo box's does), so the states are read as stored.
  DWORD CountChecked();

 protected:
  HWND FocusTarget() override { return FirstItem(); }

 private:
  DWORD minimum_ = 0;
  DWORD maximum_ = 0;
};
