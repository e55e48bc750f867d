/*
 * Creates a titled group frame and ties it to its kit node, which is bound to the window only once
 * that exists.
 */
#include "registration/kit/HgBox.h"

#include <string>

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/ControlWindow.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/ScriptReading.h"
#include "win/user.h"

HgBox::HgBox(const PageScriptArguments& arguments, HgWind& parent) : HgWind(&parent) {
  SetCode(arguments.code);
  std::u16string title = arguments.title;
  DecodeHexEscapes(title);
  // The test follows the decoding, so it sees the title's final first character.
  if (!title.empty() && title.front() == u'_') title.clear();
  RECT rect = arguments.rect;
  ScaleRectForDpi(rect);
  if (!CreateControlWindow(*this, u"BUTTON", title, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, rect, parent, kControlId))
    return;
  SetWindow(this);
  AddFlags(arguments.flags);
}

HgBox::~HgBox() {
  MuteEvents(true);
  DestroyWindow();
}
