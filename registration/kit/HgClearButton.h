// An invisible click area (CLEARBUTTON): a plain child window that raises its user value on a
// click or Space. Flag 0x200000 shows the hand over it; flag 0x800000 lets it take the keyboard
// input and draws only a dotted frame while it has it.
#pragma once

#include "afx/CWnd.h"
#include "registration/kit/HgControl.h"

struct PageScriptArguments;

class HgClearButton : public CWnd, public HgControl {
 public:
  HgClearButton(const PageScriptArguments& arguments, HgWind& parent);
  ~HgClearButton() override;

  bool IsCreated() const { return m_hWnd != nullptr; }

 protected:
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnPaint();

  DECLARE_MESSAGE_MAP()

 private:
  bool keyboard_ = false;
};
