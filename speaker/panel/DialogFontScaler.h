// Re-lays a dialog out from its template for a dots-per-inch base: a font made from the
// template's, the dialog units that font gives, and the dialog and its items sized in them.
#pragma once

#include <optional>

#include "win/dialoglayout.h"
#include "win/gdi.h"
#include "win/user.h"

class DialogFontScaler {
 public:
  DialogFontScaler() = default;
  ~DialogFontScaler();
  DialogFontScaler(const DialogFontScaler&) = delete;
  DialogFontScaler& operator=(const DialogFontScaler&) = delete;

  // Re-lays `dialog` from template 102 of `instance`; nothing happens when the template is
  // missing or unreadable.
  void Relayout(HWND dialog, double base, HINSTANCE instance);
  // Gives the dialog and its items their earlier font back and deletes the made one.
  void Restore();

  HFONT Font() const { return m_hFont; }
  int BaseUnitX() const { return m_nBaseX; }
  int BaseUnitY() const { return m_nBaseY; }

  static constexpr UINT kTemplateId = 102;

 private:
  // Each template item's window, matched by id along the dialog's children in order: for each
  // item, from the window after the last one matched; the walk ends at the first item without one.
  template <class Visit>
  void ForEachItemWindow(const Visit& visit) const;
  std::optional<platform::DialogLayout> ReadTemplate() const;

  UINT m_nTemplateId = kTemplateId;
  HINSTANCE m_hInstance = nullptr;
  HWND m_hWnd = nullptr;
  HFONT m_hFont = nullptr;
  HFONT m_hOldFont = nullptr;
  std::optional<platform::DialogLayout> m_layout;
  int m_nBaseX = 0;
  int m_nBaseY = 0;
};
