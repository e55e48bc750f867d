// A control of a common dialog's template, shown and a child.
#pragma once

#include "platform/dialogs/DialogCreation.h"

namespace platform {

inline DialogItem CommonDialogItem(WORD windowClass, LPCWSTR title, DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy,
                                   int id) {
  DialogItem item;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.id = static_cast<DWORD>(id);
  item.windowClass = ResourceName(windowClass);
  item.title = ResourceName(std::u16string(title));
  return item;
}

}  // namespace platform
