// A static text on a page (CAPTION), or one whose text is a template the wizard fills with field
// values (SUBCAPTION). It draws transparently in the kit's text colour, aligned as its font says.
#pragma once

#include "afx/CStatic.h"
#include "registration/kit/HgWind.h"

struct PageScriptArguments;

class HgCaption : public CStatic, public HgWind {
 public:
  static constexpr UINT kControlId = 1;

  // A SUBCAPTION directive makes the template kind.
  HgCaption(const PageScriptArguments& arguments, HgWind& parent);
  ~HgCaption() override;

  bool IsCreated() const { return m_hWnd != nullptr; }
  // 'C' centres the text, 'R' puts it right.
  void SetAlignment(WCHAR horizontal, WCHAR vertical) override;
  void UpdateColors() override;
  void Clear() override {}

 protected:
  HBRUSH CtlColor(CDC* dc, UINT kind);

  DECLARE_MESSAGE_MAP()
};
