// What the three on-screen display windows share: the fade with its 5-second hold, the
// background and overlay art in three slices, the text font fitted to a box, and the entry
// through which the panel hands each window its display events.
#pragma once

#include "afx/CDC.h"
#include "afx/CGdiObject.h"
#include "afx/CString.h"
#include "speaker/panel/FadeOutWindow.h"
#include "speaker/panel/PngBitmap.h"

class CQuenbyDlg;

class GenVDWindow : public FadeOutWindow {
 public:
  // The timer that takes a shown window down 5 seconds after its last event.
  static constexpr UINT_PTR kHoldTimer = 5;
  static constexpr UINT kHoldPeriod = 5000;
  // The font's size at construction and the floor FitText stops at, in tenths of a point.
  static constexpr int kStartTenths = 480;
  static constexpr int kSmallestTenths = 10;
  static constexpr COLORREF kTextColour = RGB(181, 70, 0);

  GenVDWindow();

  void FadeIn();
  void FadeOut();
  void RestartHold();
  // Back to a window that has never been shown: its fade and hold are over with its old window.
  void ResetToHidden();
  void OnFadeOutDone() override;
  void OnFadeInDone() override;

  virtual void PaintOverlay(CDC* dc);
  virtual void Paint();
  // The content of a display event; it never shows, hides or fades the window.
  virtual void OnDisplayEvent(UINT id);
  // Called by the manager once the window exists.
  virtual void InitContent() {}

  CSize MeasureText(const CString& measured);
  // Shrinks the font from 48 points in half-point steps until `fitted` fits `box` (the window's
  // text and client rectangle for none), and no further than 1 point.
  void FitText(const CString* fitted = nullptr, const CRect* box = nullptr);
  // The font's size, in tenths of a point.
  int FontTenths() const { return fontTenths_; }

  bool active = false;
  PngBitmap backLeft, backMid, backRight;
  PngBitmap overLeft, overMid, overRight;
  bool pinned = false;
  CString text{u"  "};
  CFont font;
  // The main dialog, stored by the manager after InitContent; a click hides the displays through it.
  CQuenbyDlg* owner = nullptr;

 protected:
  // A string of the user's language from the run's table.
  static CString LangText(UINT id);
  // The window's content over the background, with its font, colour and a transparent background.
  virtual void PaintContent(CDC& dc);
  void MakeFont(int tenths);

  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnTimer(UINT_PTR nIDEvent);
  void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  int fontTenths_ = kStartTenths;
};

// Three slices over `area` of `dc`, each stretched to its height: the left and right slices at the
// ends in their own widths, the middle tiled between them, its last tile fitted to end exactly at
// the right slice.
void PaintThreeSlices(CDC& dc, const CRect& area, const PngBitmap& left, const PngBitmap& middle,
                      const PngBitmap& right);
// `art` stretched into `into`; nothing for an image that is not loaded.
void DrawArt(CDC& dc, const PngBitmap& art, const CRect& into);
// The width `art` has at `height` in its own aspect ratio; 0 for an image that is not loaded.
int WidthAtHeight(const PngBitmap& art, int height);
