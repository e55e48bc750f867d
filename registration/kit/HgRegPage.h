// A wizard page (PAGE): a basic dialog with its rule lines, its error handler, and the page
// background and colour that were current when it was made.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "afx/CGdiObject.h"
#include "registration/kit/HgBasicDialog.h"
#include "registration/kit/HgErrorHandler.h"
#include "registration/kit/HgList.h"

class HgRegPage : public HgBasicDialog {
 public:
  // The caption (arguments.text) becomes the window text unless it begins with '_'.
  HgRegPage(const PageScriptArguments& arguments, HgWind& parent);

  virtual void AddRule(std::u16string_view rule);
  virtual const HgList<std::u16string>& GetRules() const { return rules_; }
  virtual void SetErrorHandler(const FourCharCode& code, WCHAR kind) { errorHandler_.Set(code, kind); }

  const HgErrorHandler& GetErrorHandler() const { return errorHandler_; }
  // The wizard controller tests and clears it when it first shows the page.
  bool IsFirstEntry() const { return firstEntry_; }
  void SetFirstEntry(bool first) { firstEntry_ = first; }
  // The window of the parent node (the wizard window); null without one.
  CWnd* GetRegWind() const;
  // Null when the page has no background bitmap.
  HBITMAP GetBackground() const { return background_; }

 protected:
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  BOOL OnEraseBkgnd(CDC* dc);

  DECLARE_MESSAGE_MAP()

 private:
  bool firstEntry_ = true;
  HgList<std::u16string> rules_;
  HgErrorHandler errorHandler_;
  CBitmap background_;
  DWORD backgroundFlags_ = 0;
  std::optional<COLORREF> pageColour_;
};
