// A child dialog made from the empty template "BASEPAGE" that is also a node of the kit's
// window tree: the base of wizard pages. OK and Cancel from its keyboard navigation go to the
// parent's window (the wizard decides what they mean), unless the control that sent them takes
// them itself; the page never ends itself.
#pragma once

#include "afx/CDialog.h"
#include "registration/kit/HgWind.h"

struct PageScriptArguments;

class HgBasicDialog : public CDialog, public HgWind {
 public:
  // The page's code and rectangle (unscaled) from the arguments; the window is a child of
  // parent's. Without a parent window or template the node stays windowless (IsCreated false).
  HgBasicDialog(const PageScriptArguments& arguments, HgWind& parent);
  ~HgBasicDialog() override;

  bool IsCreated() const { return m_hWnd != nullptr; }
  // Remembers a button with a control id and makes it the page's default push button.
  virtual void SetDefaultButton(HgWind* button);
  // The remembered default button again, then the keyboard input to the first tab stop.
  virtual void RestoreDefaultButton();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  HgWind* defaultButton_ = nullptr;
};
