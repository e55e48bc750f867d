#include "speaker/panel/CQuenbyDlg.h"

#include "afx/CWinApp.h"
#include "speaker/panel/PanelResources.h"

CQuenbyDlg* g_pMainDlg = nullptr;
bool g_bStartMinimized = false;

BEGIN_MESSAGE_MAP(CQuenbyDlg, CDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CQuenbyDlg::CQuenbyDlg(bool startMinimized, CWnd* pParent) : CDialog(IDD_QUENBY_DIALOG, pParent) {
  g_pMainDlg = this;
  g_bStartMinimized = startMinimized;
}

CQuenbyDlg::~CQuenbyDlg() {
  if (g_pMainDlg == this) g_pMainDlg = nullptr;
}

BOOL CQuenbyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_fontScaler.Relayout(m_hWnd, 96.0, AfxGetResourceHandle());
  if (CWinApp* app = AfxGetApp()) SetWindowText(app->m_pszAppName);
  if (g_bStartMinimized)
    PostMessage(kHideToTray, kHideToTray, kHideToTray);
  else
    ShowWindow(SW_HIDE);  // the modal loop shows it once it first goes idle
  return TRUE;
}

void CQuenbyDlg::OnDestroy() {
  m_fontScaler.Restore();
  CDialog::OnDestroy();
}
