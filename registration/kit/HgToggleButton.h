// A two-state bitmap button (TOGGLEBUTTON): base + "U" while up, base + "D" while down; a click
// flips it (one with flag 0x1 cannot be released by a click), and the state shows as the button's
// pushed face. Its value is its caption while down. It never keeps the keyboard input.
#pragma once

#include "afx/CBitmapButton.h"
#include "registration/kit/HgControl.h"

struct PageScriptArguments;

class HgToggleButton : public CBitmapButton, public HgControl {
 public:
  // The kit's check state, not the button's.
  using HgControl::GetCheck;
  using HgControl::SetCheck;
  HgToggleButton(const PageScriptArguments& arguments, HgWind& parent);
  ~HgToggleButton() override;

  bool IsCreated() const { return m_hWnd != nullptr; }
  // The state, then the face: a pressed toggle stays down.
  LONG SetCheck(LONG state) override;

 protected:
  void OnLButtonUp(UINT flags, CPoint point);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd*) {}

  DECLARE_MESSAGE_MAP()
};
