// A child window that shows a CDIB stretched to its client area and realizes its palette when
// palettes change.
#pragma once

#include "afx/CWnd.h"
#include "registration/kit/CDIB.h"

class CDibWnd : public CWnd {
 public:
  // The window name and control id of every picture window.
  static constexpr const WCHAR* kWindowName = u"BMap";
  static constexpr UINT kControlId = 333;
  static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_DISABLED;

  CDIB& Dib() { return dib_; }
  // A picture window at rect in parent.
  BOOL CreatePicture(const RECT& rect, CWnd* parent);

  // Realizes the picture's palette; repaints when that changed anything or in the background.
  virtual void RealizePalette(bool background);
  virtual void SetBackgroundPalette(bool background) { dib_.SetBackgroundPalette(background); }
  virtual void Draw(CDC* dc);
  // Sizes the parent frame window's client area to the picture.
  virtual void SizeParentFrame();
  virtual void OnActivated(bool active);

 protected:
  void OnPaint();
  LRESULT OnQueryNewPalette(WPARAM wParam, LPARAM lParam);
  LRESULT OnPaletteChanged(WPARAM wParam, LPARAM lParam);
  void OnActivate(UINT state, CWnd* other, BOOL minimized);

  DECLARE_MESSAGE_MAP()

 private:
  CDIB dib_;
};
