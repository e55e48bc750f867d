// A group frame with a title (BOX). A title beginning with '_' is none.
#pragma once

#include "afx/CButton.h"
#include "registration/kit/HgWind.h"

struct PageScriptArguments;

class HgBox : public CButton, public HgWind {
 public:
  static constexpr UINT kControlId = 9876;

  HgBox(const PageScriptArguments& arguments, HgWind& parent);
  ~HgBox() override;

  bool IsCreated() const { return m_hWnd != nullptr; }
};
