/*
 * Fills the dialog once, as it opens, with texts from the language resources. The product name
 * serves twice: it stands in the caption, and with the application folder it forms the path of the
 * .exe whose version is read. The notice and version controls are each looked up first and left
 * alone when the template lacks them.
 */
#include "speaker/panel/QuenbyAboutDlg.h"

#include "afx/CWinApp.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/VersionInfo.h"

namespace {

// The program file's product version; empty when the file or its version resource is missing.
CString ProductVersionOf(const CString& path) {
  try {
    // The VersionInfo constructor throws an int on failure; catching it here lets the dialog open
    // with an empty version.
    return VersionInfo(path).GetProductVersion();
  } catch (int) {
    return CString();
  }
}

}  // namespace

QuenbyAboutDlg::QuenbyAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) {}

BOOL QuenbyAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const HINSTANCE instance = AfxGetResourceHandle();
  const CString product(g_strProductName);
  CString caption;
  caption.FormatMessage(u"%1 %2", static_cast<LPCWSTR>(LoadLangString(57359, instance)),
                        static_cast<LPCWSTR>(product));
  SetWindowText(caption);
  if (CWnd* notice = GetDlgItem(IDC_NOTICE)) notice->SetWindowText(LoadLangString(57361, instance));
  const CString path = g_strAppFolder + u"\\" + product + u".exe";
  CString line;
  line.FormatMessage(u"%1 %2", static_cast<LPCWSTR>(LoadLangString(57360, instance)),
                     static_cast<LPCWSTR>(ProductVersionOf(path)));
  if (CWnd* version = GetDlgItem(IDC_VERSION_LINE)) version->SetWindowText(line);
  return TRUE;
}
