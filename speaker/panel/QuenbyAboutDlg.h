// The About box: the product name, the product version of the program file and a notice line,
// in the run's language.
#pragma once

#include "afx/CDialog.h"

class QuenbyAboutDlg : public CDialog {
 public:
  explicit QuenbyAboutDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
};
