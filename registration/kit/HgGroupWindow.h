// A radio group (GROUP): its radio buttons make one choice. Checking a member unchecks the one
// selected before and raises kRadioGroup with the new one; the value is the selected member's
// (or its code with kValueIsCode), and a required group must have a selection.
#pragma once

#include "registration/kit/HgBasicGroup.h"

class HgGroupWindow : public HgBasicGroup {
 public:
  static constexpr DWORD kValueIsCode = 0x4;

  HgGroupWindow(const PageScriptArguments& arguments, HgWind& parent);

  void EndGroup() override { CheckFirstMember(); }
  LRESULT OnEvent(HgWind* source, int event, LPARAM data) override;
  // The member of that text (or code): it is checked, the selected one unchecked. A text that
  // names no member changes nothing.
  void SetValue(std::u16string_view text) override;
  int GetValue(WCHAR* buffer, int max) override;
  void GetValueAndData(WCHAR* buffer, int max, WCHAR** data, int dataMax) override;
  bool Validate() override;

  HgWind* GetSelected() const { return selected_; }

 protected:
  HWND FocusTarget() override;

 private:
  // A member's check changed to data (0: unchecked).
  void MemberChecked(HgWind* member, LPARAM data);

  HgWind* selected_ = nullptr;
};
