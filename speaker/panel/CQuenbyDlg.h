// The panel: a modal dialog on template 102 that starts hidden and is shown by the modal loop,
// or hides into the notification area at once when started with "Minimize".
#pragma once

#include "afx/CDialog.h"
#include "speaker/panel/DialogFontScaler.h"

class CQuenbyDlg : public CDialog {
 public:
  static constexpr UINT kHideToTray = 0x44F;

  explicit CQuenbyDlg(bool startMinimized, CWnd* pParent = nullptr);
  ~CQuenbyDlg() override;

  BOOL OnInitDialog() override;

 protected:
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  DialogFontScaler m_fontScaler;
};

// The panel, from its construction on; the display windows reach it through this.
extern CQuenbyDlg* g_pMainDlg;
// The "Minimize" switch of the run.
extern bool g_bStartMinimized;
