// The panel in the notification area: its one icon, which stands for the panel while it is
// hidden, the icon's callback and the messages that hide and restore the panel.
#include <algorithm>

#include "speaker/device/GlobalFlags.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/PanelGlobals.h"
#include "win/shell.h"

namespace {

// What the shell keeps of the icon; the tip matters only when it is added.
NOTIFYICONDATAW TrayIconData(HWND panel, const std::u16string& tip) {
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_SIZE_32;
  data.hWnd = panel;
  data.uID = 0;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = CQuenbyDlg::kTrayCallback;
  data.hIcon = g_hTrayIcon;
  const std::size_t length = std::min(tip.size(), std::size(data.szTip) - 1);
  std::copy_n(tip.begin(), length, data.szTip);
  return data;
}

}  // namespace

void CQuenbyDlg::AddTrayIcon(const std::u16string& tip) {
  NOTIFYICONDATAW data = TrayIconData(m_hWnd, tip);
  Shell_NotifyIconW(NIM_ADD, &data);
}

void CQuenbyDlg::RemoveTrayIcon() {
  NOTIFYICONDATAW data = TrayIconData(m_hWnd, u"");
  Shell_NotifyIconW(NIM_DELETE, &data);
}

void CQuenbyDlg::ShowFromTray() {
  ShowWindow(SW_RESTORE);
  ::SetActiveWindow(m_hWnd);
  RemoveTrayIcon();
}

LRESULT CQuenbyDlg::OnRestorePanel(WPARAM wParam, LPARAM) {
  if (wParam != kRestoreWithoutShowing) ShowWindow(SW_RESTORE);
  ::SetActiveWindow(m_hWnd);
  RemoveTrayIcon();
  return 1;
}

LRESULT CQuenbyDlg::OnHideToTray(WPARAM, LPARAM) {
  ShowWindow(SW_HIDE);
  AddTrayIcon(g_strProductName);
  ShowWindow(SW_HIDE);
  return 1;
}

void CQuenbyDlg::OnMinimize() { OnHideToTray(0, 0); }

LRESULT CQuenbyDlg::OnTrayCallback(WPARAM, LPARAM lParam) {
  if (lParam == WM_LBUTTONDBLCLK) ShowFromTray();
  return 0;
}
