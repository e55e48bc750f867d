// A plain borderless child window that is a kit node: the base of groups, date fields, rules and
// the country dialler's window. Its keyboard navigation is a dialog's.
#pragma once

#include "afx/CWnd.h"
#include "registration/kit/HgWind.h"

struct PageScriptArguments;

class HgBasicWindow : public CWnd, public HgWind {
 public:
  // The code, the rectangle (scaled) and the control id from the arguments.
  HgBasicWindow(const PageScriptArguments& arguments, HgWind& parent);
  ~HgBasicWindow() override;

  bool IsCreated() const { return m_hWnd != nullptr; }
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // The dialog manager's keyboard navigation over this window's children: true when it took the
  // message.
  BOOL PreTranslateInput(MSG* msg);
};
