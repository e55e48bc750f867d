/*
 * Turns the directive of a script statement into a new window under the given parent, and returns
 * null when the directive is unsupported or the window could not be created. The templates share
 * the failure handling, so a case in the switch only names its class. The later page and group
 * operations receive a plain HgWind and find the concrete class by dynamic_cast; on a window of
 * another class they do nothing. The builder has no state of its own, and fonts live in the
 * HgFontMgr instance.
 */
#include "registration/kit/KitBuilder.h"

#include <type_traits>

#include "registration/kit/CHoverButton.h"
#include "registration/kit/HgBox.h"
#include "registration/kit/HgCaption.h"
#include "registration/kit/HgChkGroupWindow.h"
#include "registration/kit/HgClearButton.h"
#include "registration/kit/HgCombo.h"
#include "registration/kit/HgDataHolder.h"
#include "registration/kit/HgDateField.h"
#include "registration/kit/HgDibWind.h"
#include "registration/kit/HgEdit.h"
#include "registration/kit/HgFontMgr.h"
#include "registration/kit/HgGraphicButton.h"
#include "registration/kit/HgGroupWindow.h"
#include "registration/kit/HgHorizRule.h"
#include "registration/kit/HgHyperLink.h"
#include "registration/kit/HgMaskEdit.h"
#include "registration/kit/HgMultiGroup.h"
#include "registration/kit/HgPopup.h"
#include "registration/kit/HgPushButton.h"
#include "registration/kit/HgStateButton.h"
#include "registration/kit/HgToggleButton.h"
#include "registration/kit/HgRegPage.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptKeywords.h"
#include "registration/kit/WizardController.h"

namespace {

// The new window, or null (and nothing left in the tree) when it could not be made.
template <class Window>
HgWind* Created(Window* window) {
  // A constructor cannot return null, so IsCreated is what tells whether the window was made. A
  // failed one is deleted here, and the caller must not touch it afterwards.
  if (window->IsCreated()) return window;
  delete window;
  return nullptr;
}

// A choice control filled from its list; a combo box then takes its initial text.
template <class Choice>
HgWind* FilledChoice(const PageScriptArguments& arguments, HgWind& parent) {
  // The missing list is refused before construction, so there is no window to undo.
  if (arguments.list == nullptr) return nullptr;
  auto* choice = new Choice(arguments, parent);
  // A failed control leaves through Created, which deletes it and yields null; only a created one
  // is filled.
  if (!choice->IsCreated()) return Created(choice);
  choice->FillFromList(*arguments.list);
  // The constexpr test drops this branch for other choice classes, so they need no GetInitialText.
  // The text is set after the items, the same order that ListSwapAttachment keeps when it restores
  // a value.
  if constexpr (std::is_same_v<Choice, HgCombo>)
    if (!choice->GetInitialText().empty()) choice->SetValue(choice->GetInitialText());
  return choice;
}

}  // namespace

WizardController* KitBuilder::CreateController(const PageScriptArguments&) { return nullptr; }

HgWind* KitBuilder::CreatePage(const PageScriptArguments& arguments, WizardController& controller) {
  // Any other directive is refused before a page is constructed.
  if (arguments.directive != kPage) return nullptr;
  return Created(new HgRegPage(arguments, controller));
}

// A new kind of control needs its own case here, or the default refuses it with null. Check boxes
// and radio buttons share HgStateButton and differ by the last argument. Captions and subcaptions
// share one call, so only the directive inside the arguments still tells them apart.
HgWind* KitBuilder::CreateControl(const PageScriptArguments& arguments, HgWind& parent) {
  switch (arguments.directive) {
    case kGraphic: return Created(new HgDibWind(arguments, parent));
    case kPushButton: return Created(new HgPushButton(arguments, parent));
    case kCheckBox: return Created(new HgStateButton(arguments, parent, HgStateButton::kCheckBox));
    case kRadioButton: return Created(new HgStateButton(arguments, parent, HgStateButton::kRadio));
    case kToggleButton: return Created(new HgToggleButton(arguments, parent));
    case kGraphicButton: return Created(new HgGraphicButton(arguments, parent));
    case kHoverButton: return Created(new CHoverButton(arguments, parent));
    case kClearButton: return Created(new HgClearButton(arguments, parent));
    case kCaption:
    case kSubCaption: return Created(new HgCaption(arguments, parent));
    case kBox: return Created(new HgBox(arguments, parent));
    case kHorizRule: return Created(new HgHorizRule(arguments, parent));
    case kHyperlink: return Created(new HgHyperLink(arguments, parent));
    // This case alone bypasses Created: the holder is returned without asking IsCreated.
    case kDataHolder: return new HgDataHolder(arguments, parent);
    case kEdit: return Created(new HgEdit(arguments, parent));
    case kMaskEdit: return Created(new HgMaskEdit(arguments, parent));
    case kDateField: return Created(new HgDateField(arguments, parent));
    case kBasicGroup: return Created(new HgBasicGroup(arguments, parent));
    case kGroup: return Created(new HgGroupWindow(arguments, parent));
    case kCheckGroup: return Created(new HgChkGroupWindow(arguments, parent));
    case kMultiGroup: return Created(new HgMultiGroup(arguments, parent));
    // Combos and popups go through FilledChoice because they need the list in the arguments;
    // without one the result is null.
    case kCombo: return FilledChoice<HgCombo>(arguments, parent);
    case kPopup: return FilledChoice<HgPopup>(arguments, parent);
    default: return nullptr;
  }
}

void KitBuilder::EndGroup(HgWind& group) {
  // The cast also succeeds for classes derived from HgBasicGroup, so one call closes them too;
  // other windows are ignored.
  if (auto* made = dynamic_cast<HgBasicGroup*>(&group)) made->EndGroup();
}

HgFont* KitBuilder::CreateFont(const PageScriptArguments& arguments) {
  return HgFontMgr::Get().AddFromScript(arguments);
}

// Searches the same manager that CreateFont adds to, so it also finds fonts added there by other
// callers.
HgFont* KitBuilder::FindFont(std::u16string_view name) { return HgFontMgr::Get().Find(name); }

void KitBuilder::AddRule(HgWind& page, std::u16string_view rule) {
  // A rule for a window that is not an HgRegPage is dropped without a report.
  if (auto* regPage = dynamic_cast<HgRegPage*>(&page)) regPage->AddRule(rule);
}

void KitBuilder::SetErrorHandler(HgWind& page, const FourCharCode& code, WCHAR kind) {
  if (auto* regPage = dynamic_cast<HgRegPage*>(&page)) regPage->SetErrorHandler(code, kind);
}

void KitBuilder::SetDefaultButton(HgWind& page, HgWind& button) {
  // The cast is to HgBasicDialog, not HgRegPage as for rules and error handlers. The page receives
  // the button's address, not a copy.
  if (auto* basicPage = dynamic_cast<HgBasicDialog*>(&page)) basicPage->SetDefaultButton(&button);
}

void KitBuilder::SetPhones(HgWind&, std::u16string_view, std::u16string_view) {}
