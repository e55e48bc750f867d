// A push button (PUSHBUTTON, and the popup's button): a click or the keyboard raises the user
// value as an event, exactly once; a button whose user value is 0 is disabled. Kinds 1 and 2 make
// automatic check boxes and radio buttons that keep their default handling.
#pragma once

#include "afx/CButton.h"
#include "registration/kit/HgControl.h"

struct PageScriptArguments;

class HgPushButton : public CButton, public HgControl {
 public:
  // The kit's check state, not the button's.
  using HgControl::GetCheck;
  using HgControl::SetCheck;
  // Flags.
  static constexpr DWORD kDefaultButton = 0x8;
  static constexpr DWORD kCreatedHidden = 0x100000;
  // Kinds.
  static constexpr int kPush = 0;
  static constexpr int kCheckBox = 1;
  static constexpr int kRadio = 2;
  static constexpr int kPopup = 3;

  // A script's button: kind 0, the rectangle scaled, the text split at '^'.
  HgPushButton(const PageScriptArguments& arguments, HgWind& parent);
  // A button without text.
  HgPushButton(const FourCharCode& code, const RECT& rect, LONG controlId, LONG userValue, DWORD flags,
               HgWind* parent, int kind, bool scale);
  ~HgPushButton() override;

  bool IsCreated() const { return m_hWnd != nullptr; }

 protected:
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonDown(UINT, CPoint) {}
  // Keyboard activation, reflected from the parent.
  void OnClicked();

  DECLARE_MESSAGE_MAP()

 private:
  void Make(const FourCharCode& code, const RECT& rect, LONG controlId, LONG userValue, DWORD flags, HgWind* parent,
            int kind, bool scale, std::u16string_view text);
};
