// A bitmap button (GRAPHICBUTTON) at its unscaled rectangle: a click or Space raises the user
// value. Flag 0x200000 shows the hand over it; flag 0x800000 lets it take the keyboard input and
// draws a dotted frame while it has it.
#pragma once

#include "afx/CBitmapButton.h"
#include "registration/kit/HgControl.h"

struct PageScriptArguments;

class HgGraphicButton : public CBitmapButton, public HgControl {
 public:
  // The kit's check state, not the button's.
  using HgControl::GetCheck;
  using HgControl::SetCheck;
  HgGraphicButton(const PageScriptArguments& arguments, HgWind& parent);
  ~HgGraphicButton() override;

  bool IsCreated() const { return m_hWnd != nullptr; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);

  DECLARE_MESSAGE_MAP()

 private:
  bool keyboard_ = false;
};
