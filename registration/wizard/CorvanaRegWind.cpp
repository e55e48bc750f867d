/*
 * Turns the general wizard controller into the product's own: the constructor adds an icon and a
 * product-name header to the window that RegWind has already built, and the factory gives the
 * page-script reader a controller owned by the caller's holder.
 */
#include "registration/wizard/CorvanaRegWind.h"

#include "win/gdi.h"
#include "win/libloader.h"
#include "win/user.h"

CorvanaRegWind::CorvanaRegWind(const PageScriptArguments& arguments) : RegWind(arguments) {
  if (m_hWnd != nullptr) {
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconId));
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
  }
  Fields(u'H').SetValue(FourCharCode("PRNM"), u"Tellvarn");
}

// The reminder task is not made here: INSTALL only ends the program.
bool CorvanaRegWind::OnCommand(int code) {
  if (code == kInstallCommand) return false;
  return RegWind::OnCommand(code);
}

PageScriptReader::WindFactory MakeWizardFactory(std::unique_ptr<RegWind>& holder) {
  // The lambda keeps a reference, so holder must outlive the factory. A second call replaces, and
  // so destroys, the earlier controller.
  return [&holder](const PageScriptArguments& arguments) -> WizardController* {
    holder = std::make_unique<CorvanaRegWind>(arguments);
    return holder.get();
  };
}
