// An invisible value (DATAHOLDER): a windowless node whose value is a text ("_" for none) that
// the wizard reads and sets like any control's; it always validates.
#pragma once

#include <string>

#include "registration/kit/HgWind.h"

struct PageScriptArguments;

class HgDataHolder : public HgWind {
 public:
  HgDataHolder(const PageScriptArguments& arguments, HgWind& parent);

  // Stores the text, without the value-changed event.
  void SetValue(std::u16string_view text) override { value_ = text; }
  int GetValue(WCHAR* buffer, int max) override;
  bool Validate() override { return true; }

 private:
  std::u16string value_;
};
