// What the list box and combo box wrappers share: sending with an int result, and reading an
// item's text.
#pragma once

#include "afx/CString.h"
#include "afx/CWnd.h"

namespace afx {

inline int SendInt(const CWnd& control, UINT message, int index = 0, LPCWSTR text = nullptr) {
  return static_cast<int>(control.SendMessage(message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

// Empty for an index that names no item.
inline CString ItemText(const CWnd& control, UINT lengthMessage, UINT textMessage, int index) {
  const int length = SendInt(control, lengthMessage, index);
  if (length < 0) return CString();
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  control.SendMessage(textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return CString(std::move(text));
}

}  // namespace afx
