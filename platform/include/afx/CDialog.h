// The framework's dialog: made from a dialog template resource, modally (DoModal) or not
// (Create). Its controls are bound to members in DoDataExchange.
#pragma once

#include "afx/CWnd.h"

// What DoDataExchange is asked to do: fill the controls (FALSE) or read them back (TRUE).
class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  bool m_bFailed = false;  // a control could not be bound
};

// Binds a member to the dialog's control `nIDC` by subclassing the control, once.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

  // Disables the owner, makes the dialog, runs the modal loop and destroys the window; returns
  // EndDialog's result, or -1 when the dialog could not be made or WM_QUIT ended the loop (the
  // quit is posted again for the caller's loop).
  virtual INT_PTR DoModal();
  // A modeless dialog.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  void EndDialog(int nResult);

  // The base exchanges the data into the controls (UpdateData(FALSE)) and gives the focus to the
  // first control.
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  // Keyboard and mouse messages for the dialog go to IsDialogMessageW.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void MapDialogRect(LPRECT lpRect) const;

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

  LPCWSTR m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  // A dialog is made from its template only: the window forms stay hidden, as the framework's do.
  using CWnd::Create;
  BOOL CreateFromTemplate(HWND owner);
  void RunModalLoop();

  bool m_bContinueModal = false;
  INT_PTR m_nModalResult = -1;
};
