// A bitmap button that shows its down face while the mouse is over it (HOVERBUTTON): its display
// text names the bitmaps, base + "U" and base + "D". It holds the mouse while hovered, and a click
// raises the user value.
#pragma once

#include "afx/CBitmapButton.h"
#include "registration/kit/HgControl.h"

struct PageScriptArguments;

class CHoverButton : public CBitmapButton, public HgControl {
 public:
  // The kit's check state, not the button's.
  using HgControl::GetCheck;
  using HgControl::SetCheck;
  static constexpr int kMaxBaseName = 200;

  CHoverButton(const PageScriptArguments& arguments, HgWind& parent);
  ~CHoverButton() override;

  bool IsCreated() const { return m_hWnd != nullptr; }
  bool IsHovering() const { return hovering_; }

 protected:
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  bool hovering_ = false;
};
