/*
 * Shows a script's text in a static window and keeps it in the kit's colour. A caption is created,
 * bound to its node and, for the template directive, given its own text as the template to fill.
 */
#include "registration/kit/HgCaption.h"

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/ControlWindow.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptKeywords.h"
#include "win/gdi.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(HgCaption, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

HgCaption::HgCaption(const PageScriptArguments& arguments, HgWind& parent) : HgWind(&parent) {
  SetCode(arguments.code);
  RECT rect = arguments.rect;
  ScaleRectForDpi(rect);
  if (!CreateControlWindow(*this, u"STATIC", arguments.text, WS_CHILD | WS_VISIBLE, 0, rect, parent, kControlId))
    return;
  SetWindow(this);
  if (arguments.directive == kSubCaption) {
    AddFlags(kKeepTextTemplate);
    SetTextTemplate(arguments.text.c_str());
  }
}

HgCaption::~HgCaption() {
  MuteEvents(true);
  DestroyWindow();
}

void HgCaption::SetAlignment(WCHAR horizontal, WCHAR) {
  // Without a window there is no style to change. Letters other than these two leave the text as
  // created.
  if (m_hWnd == nullptr) return;
  if (horizontal == u'C') ModifyStyle(0, SS_CENTER);
  if (horizontal == u'R') ModifyStyle(0, SS_RIGHT);
}

void HgCaption::UpdateColors() {
  // The colour is worked out from the designed one each time, so repeated updates do not build on
  // each other.
  SetTextColour(KitTextColour(GetDesignedColour()));
  HgWind::UpdateColors();
}

HBRUSH HgCaption::CtlColor(CDC* dc, UINT) {
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetTextColor());
  // The null brush paints nothing, so the page's background stays visible behind the text.
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}
