// What the page-script reader asks of the code that makes the script's objects: the wizard
// controller, pages, controls and fonts, and the page operations. The reader reads every
// argument (PageScriptArguments) and decides where objects go; the builder only makes them.
// Windows it makes belong to their parent HgWind; fonts to the builder.
#pragma once

#include <string_view>

#include "registration/kit/FourCharCode.h"
#include "win/types.h"

class HgFont;
class HgWind;
class WizardController;
struct PageScriptArguments;

class PageScriptBuilder {
 public:
  virtual ~PageScriptBuilder() = default;

  // WIND, where no window factory is set; null when none is made. The controller stays the
  // application's.
  virtual WizardController* CreateController(const PageScriptArguments& arguments) = 0;
  // PAGE, METHODPAGE and MODEMPAGE (arguments.directive tells which); its window part as a
  // child of the controller's, or null.
  virtual HgWind* CreatePage(const PageScriptArguments& arguments, WizardController& controller) = 0;
  // Any other directive that makes a window, groups included: the new child of parent, or null.
  virtual HgWind* CreateControl(const PageScriptArguments& arguments, HgWind& parent) = 0;
  // ENDGROUP of a group CreateControl made.
  virtual void EndGroup(HgWind& group) = 0;
  // FONT: a font in the builder's registry, or null.
  virtual HgFont* CreateFont(const PageScriptArguments& arguments) = 0;
  // The first font of that name (case matters), or null.
  virtual HgFont* FindFont(std::u16string_view name) = 0;

  // Page operations; page is what CreatePage gave.
  virtual void AddRule(HgWind& page, std::u16string_view rule) = 0;
  virtual void SetErrorHandler(HgWind& page, const FourCharCode& code, WCHAR kind) = 0;
  virtual void SetDefaultButton(HgWind& page, HgWind& button) = 0;
  // The modem page's two phone texts.
  virtual void SetPhones(HgWind& modemPage, std::u16string_view first, std::u16string_view second) = 0;
};
