// PrintDlgW: the machine's default printer offered in the print dialog, or taken at once with
// PD_RETURNDEFAULT; with PD_RETURNDC the caller gets a DC of it.
#include "platform/commdlg/CommDlgError.h"
#include "platform/commdlg/PrintDialog.h"
#include "platform/gdi/Printers.h"
#include "win/commdlg.h"
#include "win/gdi.h"

BOOL PrintDlgW(LPPRINTDLGW lppd) {
  using platform::SetCommDlgError;
  SetCommDlgError(0);
  if (lppd == nullptr) {
    SetCommDlgError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (lppd->lStructSize != sizeof(PRINTDLGW)) {
    SetCommDlgError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if (lppd->hwndOwner != nullptr && !IsWindow(lppd->hwndOwner)) {
    SetCommDlgError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  const auto printer = platform::Machine::Current().Get<platform::Printers>().Default();
  if (!printer) {
    SetCommDlgError(PDERR_NODEFAULTPRN);
    return FALSE;
  }
  if ((lppd->Flags & PD_RETURNDEFAULT) == 0) {
    platform::PrintDialog dialog(lppd->hwndOwner, printer->name);
    if (!dialog.Run()) return FALSE;
  }
  lppd->hDC = nullptr;
  if ((lppd->Flags & PD_RETURNDC) != 0) {
    lppd->hDC = CreateDCW(nullptr, printer->name.c_str(), nullptr, nullptr);
    if (lppd->hDC == nullptr) {
      SetCommDlgError(PDERR_CREATEICFAILURE);
      return FALSE;
    }
  }
  return TRUE;
}
