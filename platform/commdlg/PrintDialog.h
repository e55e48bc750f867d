// The print dialog behind PrintDlgW: a modal dialog made from a template of ours naming the
// machine's printer, with Print (IDOK) and Cancel.
#pragma once

#include <string>

#include "win/commdlg.h"

namespace platform {

class PrintDialog {
 public:
  static constexpr int kPrinterName = 0x450;

  PrintDialog(HWND owner, std::u16string printer);
  // TRUE when the user chose Print.
  BOOL Run();

 private:
  static INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void Play();

  HWND owner_;
  std::u16string printer_;
  HWND dialog_ = nullptr;
};

}  // namespace platform
