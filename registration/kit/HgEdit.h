// A text field (EDIT): single-line, or multi-line when the script's rectangle is taller than 24.
// With a constraint of allowed characters, a typed or pasted character outside them is refused
// with a beep. Leaving the field and every key release are told to the wizard.
#pragma once

#include "afx/CEdit.h"
#include "registration/kit/HgWind.h"

struct PageScriptArguments;

class HgEdit : public CEdit, public HgWind {
 public:
  // Flags; a script's edit takes the default flags in force.
  static constexpr DWORD kPassword = 0x2;
  static constexpr DWORD kNoEdge = 0x2000;
  static constexpr DWORD kStartsGroup = 0x4000;
  static constexpr UINT kControlId = 1;

  // EDIT and MASKEDIT: the rectangle scaled, "_" for an empty text; WS_GROUP for the first edit
  // after a page.
  HgEdit(const PageScriptArguments& arguments, HgWind& parent);
  // A single-line edit; the value argument is not used.
  HgEdit(const FourCharCode& code, const RECT& rect, LONG controlId, LONG value, DWORD flags, HgWind* parent);
  ~HgEdit() override;

  bool IsCreated() const { return m_hWnd != nullptr; }
  // Its maximum length becomes the edit's limit.
  void SetConstraint(Constraint* constraint) override;

 protected:
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnSetFocus(CWnd* pOldWnd);
  void OnKillFocus(CWnd* pNewWnd);
  // The clipboard's text typed in, character by character, through OnChar.
  LRESULT OnPaste(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  void Make(const RECT& rect, DWORD style, DWORD exStyle, LONG controlId, HgWind& parent);
  // False, with a beep, for a character the constraint's table refuses.
  bool Allowed(WCHAR c);
};
