// A check box (CHECKBOX, kind 1) or radio button (RADIOBUTTON, kind 2) on a transparent
// background: its text passes the wizard's field substitution, it draws in the kit's text colour
// (without visual styles, or with the script's radio colour as its brush), and every change the
// user makes raises the check-changed event with the address of its check state.
#pragma once

#include "afx/CButton.h"
#include "afx/CGdiObject.h"
#include "registration/kit/HgControl.h"

struct PageScriptArguments;

class HgStateButton : public CButton, public HgControl {
 public:
  // The kit's check state, not the button's.
  using HgControl::GetCheck;
  using HgControl::SetCheck;
  static constexpr int kCheckBox = 1;
  static constexpr int kRadio = 2;

  HgStateButton(const PageScriptArguments& arguments, HgWind& parent, int kind);
  ~HgStateButton() override;

  bool IsCreated() const { return m_hWnd != nullptr; }
  int GetKind() const { return kind_; }
  // The radio colour's brush, or null.
  HBRUSH GetBrush() const { return brush_; }

  // "0" or "" unchecks; any other text, or none, checks.
  void SetValue(std::u16string_view text) override;
  // Empty when not checked; when checked the text in check-value mode, else "1".
  int GetValue(WCHAR* buffer, int max) override;
  LONG SetCheck(LONG state) override;
  // 'R' puts the text left of the mark; 'T' at the top.
  void SetAlignment(WCHAR horizontal, WCHAR vertical) override;
  // The window-text colour while high contrast applies, else the designed one.
  void UpdateColors() override;

 protected:
  HBRUSH CtlColor(CDC* dc, UINT kind);
  UINT OnGetDlgCode();
  void OnLButtonUp(UINT flags, CPoint point);
  void OnChar(UINT character, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);

  DECLARE_MESSAGE_MAP()

 private:
  // The user changed the state: attachments first, then the event, which may delete the button.
  void UserChanged(LONG state);

  int kind_;
  CBrush brush_;
};
