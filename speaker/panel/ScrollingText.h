// A line of text in a view that, when it is wider than the view, runs to the left in steps, a
// second copy following the first after a gap, so that the text comes round without end.
#pragma once

#include <cstdint>

#include "afx/CDC.h"
#include "afx/CGdiObject.h"
#include "afx/CRect.h"
#include "afx/CString.h"
#include "afx/CWnd.h"

class ScrollingText {
 public:
  static constexpr int kGap = 30;
  static constexpr int kStep = 4;
  static constexpr COLORREF kColour = RGB(181, 70, 0);

  explicit ScrollingText(CWnd* ownerWindow) : ownerWindow(ownerWindow) {}

  // A new text is measured in `font` and repainted; the copies go back to the view's left edge
  // for a new text, or with `reset` for the same one.
  void SetText(const CString& newText, bool reset);
  // One step to the left when the text is wider than the view.
  void Step();
  // Both copies, clipped to the view; the second only when the text is wider than the view.
  void Paint(CDC& dc);
  bool Scrolls() const { return viewRect.right < viewRect.left + textWidth; }

  CRect viewRect;
  CRect firstRect;
  CRect secondRect;
  std::int32_t textWidth = 0;
  std::int32_t textHeight = 0;
  CString text;
  CFont* font = nullptr;
  CWnd* ownerWindow;

 private:
  void Place();
};
