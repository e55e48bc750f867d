// What the five skinned buttons share as windows: hover tracking on a 100 ms timer (the cursor
// read from the message's position, so a cursor that left without a mouse move is noticed), a
// repaint as soon as the keyboard cues change, no background erase, and the off-screen bitmaps
// following the size.
#pragma once

#include "afx/CButton.h"
#include "speaker/panel/CGdiPlusBitmap.h"
#include "speaker/panel/CTransparentControlBase.h"

class CTransparentButton : public CButton, public CTransparentControlBase {
 public:
  static constexpr UINT kHoverPeriod = 100;

  ~CTransparentButton() override;

  bool hoverTracking;
  bool hovering = false;
  UINT_PTR hoverTimer = 0;

 protected:
  struct Kind {
    LPCWSTR fontFace;
    int fontPoints;
    int fontWeight;
    UINT_PTR hoverTimerId;
    bool hoverTracking;
    LPCWSTR sizeTrace;  // null: WM_SIZE is not traced
  };
  explicit CTransparentButton(const Kind& kind);

  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Invalidate(TRUE) and UpdateWindow.
  void Repaint();
  // The size DrawText's DT_CALCRECT gives `text` in the skin font within `rect`.
  SIZE MeasureText(LPCWSTR text, RECT rect, UINT format);
  // A skin-art file below the program's folder; a missing one leaves the image empty.
  static void LoadDefaultArt(CGdiPlusBitmap& image, LPCWSTR artLiteral);
  // An image's size; false when none is loaded.
  static bool ImageSize(const CGdiPlusBitmap& image, SIZE& size);
  // An image's width, 0 when none is loaded.
  static int ImageWidth(const CGdiPlusBitmap& image);

  // Composition (between BeginCompose and EndCompose): an image at (x, y) when it is loaded.
  void DrawImage(const CGdiPlusBitmap& image, int x, int y);
  // An image centred on the item (at 0 on a side where it is larger); false when none is loaded.
  bool DrawImageCentred(const CGdiPlusBitmap& image, const RECT& item);
  // The window text as the parent's cues want it drawn.
  CString TextToDraw(LRESULT uiState) const;
  // DrawText on the composition in the skin font, transparent, in `colour`; with DT_CALCRECT it
  // measures into `rect` instead.
  void DrawComposedText(LPCWSTR text, RECT& rect, UINT format, COLORREF colour);
  // textColour, or disabledTextColour while the window is disabled.
  COLORREF TextColour() const;

  BOOL OnEraseBkgnd(CDC* dc);
  void OnSize(UINT type, int width, int height);
  void OnMouseMove(UINT flags, CPoint point);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Whether the position of the message being handled lies in the client area.
  bool CursorInside() const;
  void StopHoverTimer();

  const UINT_PTR m_hoverTimerId;
  const LPCWSTR m_sizeTrace;
};
