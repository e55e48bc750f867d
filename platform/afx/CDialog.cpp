/*
 * Creates dialogs from templates and runs them modally or modelessly. DoModal disables the owner,
 * creates the window and pumps messages in RunModalLoop until EndDialog clears m_bContinueModal,
 * then returns m_nModalResult. WM_INITDIALOG leads to OnInitDialog, which fills the controls
 * through UpdateData, and OnOK uses the same exchange in the other direction before closing.
 * Derived classes take part by overriding DoDataExchange.
 */
#include "afx/CDialog.h"

#include "afx/CWinApp.h"
#include "platform/afx/CWndCreation.h"
#include "win/resources.h"

namespace {

// The framework's dialogs leave every message to their window objects.
INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

}  // namespace

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Exchanges run again on each UpdateData, so a control that is already bound is skipped rather
  // than subclassed twice.
  if (rControl.m_hWnd != nullptr) return;
  const HWND control = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
  // The failure is only recorded here; UpdateData turns it into FALSE after the whole exchange has
  // run.
  if (control == nullptr || !rControl.SubclassWindow(control)) pDX->m_bFailed = true;
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

BOOL CDialog::CreateFromTemplate(HWND owner) {
  const HINSTANCE instance = AfxGetResourceHandle();
  const HRSRC found = FindResourceW(instance, m_lpszTemplateName, RT_DIALOG);
  if (found == nullptr) return FALSE;
  const auto* dialogTemplate = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(instance, found)));
  CWndCreation creation(this);
  const HWND hwnd = CreateDialogIndirectParamW(instance, dialogTemplate, owner, &AfxDlgProc, 0);
  // Success also requires that the new window was tied to this object during creation.
  return hwnd != nullptr && hwnd == m_hWnd;
}

INT_PTR CDialog::DoModal() {
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
  // Without a usable parent the main window becomes the owner, unless this dialog is itself the
  // main window.
  if (owner == nullptr && AfxGetMainWnd() != nullptr && AfxGetMainWnd() != this) owner = AfxGetMainWnd()->m_hWnd;
  if (owner != nullptr) owner = ::GetAncestor(owner, GA_ROOT);
  // Remembers whether the owner was enabled, so that one already disabled, for instance by another
  // modal dialog, is not enabled at the end.
  const bool enableOwner = owner != nullptr && ::IsWindowEnabled(owner);
  if (enableOwner) ::EnableWindow(owner, FALSE);

  m_nModalResult = -1;
  // Set before creation because OnInitDialog may already call EndDialog. That clears the flag and
  // stores the result, and the loop is then skipped.
  m_bContinueModal = true;
  if (CreateFromTemplate(owner)) {
    if (m_bContinueModal) RunModalLoop();
    if (m_hWnd != nullptr)
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  m_bContinueModal = false;
  // The owner is enabled before the dialog is destroyed, so that it can take the activation; a
  // disabled window would be passed over for another one.
  if (enableOwner) ::EnableWindow(owner, TRUE);
  if (owner != nullptr && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
  DestroyWindow();
  return m_nModalResult;
}

void CDialog::RunModalLoop() {
  // Shown when the queue first goes idle, unless something showed it before the loop began.
  bool showAtIdle = (GetStyle() & WS_VISIBLE) == 0;
  bool idle = true;
  const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  MSG msg{};
  while (m_bContinueModal) {
    // PM_NOREMOVE only looks at the queue; the message stays there for GetMessageW below.
    if (idle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (showAtIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showAtIdle = false;
      }
      if (owner != nullptr) ::SendMessageW(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
      DeleteTempMap();
      // Idle work is done once per quiet period; the next pass blocks in GetMessageW instead of
      // spinning.
      idle = false;
      continue;
    }
    // WM_QUIT ends this loop with -1 and is posted again, so that the outer message loop sees it
    // too.
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      m_nModalResult = -1;
      break;
    }
    CWinApp* app = AfxGetApp();
    const BOOL handled = app != nullptr ? app->PreTranslateMessage(&msg) : WalkPreTranslateTree(&msg);
    if (!handled) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // Timer and paint messages do not bring on another round of idle work.
    if (msg.message != WM_TIMER && msg.message != WM_PAINT) idle = true;
  }
  m_bContinueModal = false;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd) {
  m_lpszTemplateName = lpszTemplateName;
  if (pParentWnd != nullptr) m_pParentWnd = pParentWnd;
  return CreateFromTemplate(m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr);
}

void CDialog::EndDialog(int nResult) {
  // For a modeless dialog the flag is false, so the stored result stays as it is.
  if (m_bContinueModal) {
    m_bContinueModal = false;
    m_nModalResult = nResult;
  }
  ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When the exchange fails the dialog stays open.
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange exchange(this, bSaveAndValidate);
  DoDataExchange(&exchange);
  return exchange.m_bFailed ? FALSE : TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // Other messages skip IsDialogMessageW and go on to normal dispatch.
  return IsInput(pMsg->message) && ::IsDialogMessageW(m_hWnd, pMsg);
}

void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID)); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl != nullptr) SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
