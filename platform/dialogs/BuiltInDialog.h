// Pieces of the dialogs the platform itself shows (common dialogs, credential prompts): their
// templates' controls and the text a user typed into them.
#pragma once

#include <string>

#include "platform/dialogs/DialogCreation.h"

namespace platform {

// A control of a built-in dialog's template, shown and a child.
inline DialogItem BuiltInDialogItem(WORD windowClass, LPCWSTR title, DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy,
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

// A window's whole text.
inline std::u16string WindowTextOf(HWND window) {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace platform
