// A group whose value joins its members' values in member order (MULTIGROUP); setting it checks
// each member whose text begins what remains of the value. It has a border unless kNoBorder.
#pragma once

#include "registration/kit/HgBasicGroup.h"

class HgMultiGroup : public HgBasicGroup {
 public:
  static constexpr DWORD kNoBorder = 0x2000;

  HgMultiGroup(const PageScriptArguments& arguments, HgWind& parent);

  int GetValue(WCHAR* buffer, int max) override;
  // Members are only ever checked here, never unchecked.
  void SetValue(std::u16string_view text) override;
};
