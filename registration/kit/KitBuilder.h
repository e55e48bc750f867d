// The kit's own page-script builder: it makes the kit's windows for the directives whose classes
// exist (pages, pictures, buttons, texts, edits, frames, rules, links, value holders) and refuses the rest
// (null), keeps fonts in the process's font registry, and hands the page operations to the page.
// The controller comes from the reader's window factory.
#pragma once

#include "registration/kit/PageScriptBuilder.h"

class KitBuilder : public PageScriptBuilder {
 public:
  WizardController* CreateController(const PageScriptArguments& arguments) override;
  HgWind* CreatePage(const PageScriptArguments& arguments, WizardController& controller) override;
  HgWind* CreateControl(const PageScriptArguments& arguments, HgWind& parent) override;
  void EndGroup(HgWind& group) override;
  HgFont* CreateFont(const PageScriptArguments& arguments) override;
  HgFont* FindFont(std::u16string_view name) override;

  void AddRule(HgWind& page, std::u16string_view rule) override;
  void SetErrorHandler(HgWind& page, const FourCharCode& code, WCHAR kind) override;
  void SetDefaultButton(HgWind& page, HgWind& button) override;
  void SetPhones(HgWind& modemPage, std::u16string_view first, std::u16string_view second) override;
};
