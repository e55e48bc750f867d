#include "registration/kit/KitBuilder.h"

#include "registration/kit/HgDibWind.h"
#include "registration/kit/HgRegPage.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptKeywords.h"
#include "registration/kit/WizardController.h"

namespace {

// The new window, or null (and nothing left in the tree) when it could not be made.
template <class Window>
HgWind* Created(Window* window) {
  if (window->IsCreated()) return window;
  delete window;
  return nullptr;
}

}  // namespace

WizardController* KitBuilder::CreateController(const PageScriptArguments&) { return nullptr; }

HgWind* KitBuilder::CreatePage(const PageScriptArguments& arguments, WizardController& controller) {
  if (arguments.directive != kPage) return nullptr;
  return Created(new HgRegPage(arguments, controller));
}

HgWind* KitBuilder::CreateControl(const PageScriptArguments& arguments, HgWind& parent) {
  if (arguments.directive == kGraphic) return Created(new HgDibWind(arguments, parent));
  return nullptr;
}

void KitBuilder::EndGroup(HgWind&) {}

HgFont* KitBuilder::CreateFont(const PageScriptArguments&) { return nullptr; }

HgFont* KitBuilder::FindFont(std::u16string_view) { return nullptr; }

void KitBuilder::AddRule(HgWind& page, std::u16string_view rule) {
  if (auto* regPage = dynamic_cast<HgRegPage*>(&page)) regPage->AddRule(rule);
}

void KitBuilder::SetErrorHandler(HgWind& page, const FourCharCode& code, WCHAR kind) {
  if (auto* regPage = dynamic_cast<HgRegPage*>(&page)) regPage->SetErrorHandler(code, kind);
}

void KitBuilder::SetDefaultButton(HgWind& page, HgWind& button) {
  if (auto* basicPage = dynamic_cast<HgBasicDialog*>(&page)) basicPage->SetDefaultButton(&button);
}

void KitBuilder::SetPhones(HgWind&, std::u16string_view, std::u16string_view) {}
