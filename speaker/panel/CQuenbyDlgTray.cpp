// The panel in the notification area: its one icon, which stands for the panel while it is
// hidden, the messages that hide and restore the panel, the icon's menu of quick commands and
// the program's exit, which returns the pod to rest first.
#include <algorithm>
#include <iterator>
#include <utility>

#include "afx/CMenu.h"
#include "afx/CWinApp.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/device/PodMessage.h"
#include "speaker/device/QuenbyRegManager.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/QuenbyAboutDlg.h"
#include "win/kernel.h"
#include "win/rcdefs.h"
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


namespace {

// The language strings of the menu's items by position, and of the Display Mode submenu's.
constexpr UINT kTrayItemTexts[] = {57384, 57385, 57386, 57414, 57391, 57392, 57390, 57393, 57394};
constexpr UINT kDisplayModeTexts[] = {57387, 57388, 57389};

// The texts of `menu`'s items replaced by position; a submenu stays where it is.
void SetTrayTexts(CMenu& menu, const UINT* texts, int count, HINSTANCE instance) {
  for (int position = 0; position < count; ++position) {
    const CString text = LoadLangString(texts[position], instance);
    if (HMENU submenu = ::GetSubMenu(menu, position))
      menu.ModifyMenu(position, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu), text);
    else
      menu.ModifyMenu(position, MF_BYPOSITION | MF_STRING, menu.GetMenuItemID(position), text);
  }
}

UINT CheckedIf(bool on) { return MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED); }

}  // namespace

LRESULT CQuenbyDlg::OnTrayCallback(WPARAM, LPARAM lParam) {
  if (lParam == WM_LBUTTONDBLCLK) ShowFromTray();
  else if (lParam == WM_RBUTTONUP) ShowTrayMenu();
  return 0;
}

void CQuenbyDlg::ShowTrayMenu() {
  CMenu loaded;
  if (!loaded.LoadMenu(IDR_TRAY_MENU)) return;
  CMenu* menu = loaded.GetSubMenu(0);
  if (menu == nullptr) return;
  const HINSTANCE instance = AfxGetResourceHandle();
  SetTrayTexts(*menu, kTrayItemTexts, static_cast<int>(std::size(kTrayItemTexts)), instance);
  if (CMenu* displayMode = menu->GetSubMenu(2))
    SetTrayTexts(*displayMode, kDisplayModeTexts, static_cast<int>(std::size(kDisplayModeTexts)), instance);

  menu->CheckMenuItem(ID_TRAY_SURROUND, CheckedIf(g_RegManager.surroundOn != 0));
  menu->CheckMenuItem(ID_TRAY_USB_INPUT, CheckedIf(m_hidManager.CurrentInput() == PodMessage::USB));
  menu->CheckMenuItem(ID_TRAY_HEADPHONE, CheckedIf(g_RegManager.headPhoneOn != 0));
  menu->CheckMenuItem(ID_TRAY_DISPLAY_ON, CheckedIf(g_RegManager.displayAllowed != 0));
  menu->CheckMenuItem(ID_TRAY_DISPLAY_OFF, CheckedIf(g_RegManager.displayAllowed == 0));
  menu->CheckMenuItem(ID_TRAY_TOOLTIPS, CheckedIf(g_RegManager.toolTipsOn != 0));

  // The menu's owner must be in front, or the menu stays open when the user clicks elsewhere.
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::SetForegroundWindow(m_displays.surroundWindow.m_hWnd);
  const UINT command = static_cast<UINT>(menu->TrackPopupMenu(TPM_RETURNCMD | TPM_CENTERALIGN | TPM_RIGHTBUTTON,
                                                              cursor.x, cursor.y, &m_displays.surroundWindow));
  PostMessage(WM_NULL, 0, 0);
  loaded.DestroyMenu();
  OnTrayCommand(command);
}

void CQuenbyDlg::OnTrayCommand(UINT command) {
  switch (command) {
    case ID_TRAY_SETTINGS: ShowFromTray(); break;
    case ID_TRAY_POWER: m_hidManager.QueueCommand(PodMessage::Power); break;
    case ID_TRAY_DISPLAY_ON: SetDisplayAllowed(true); break;
    case ID_TRAY_DISPLAY_OFF: SetDisplayAllowed(false); break;
    case ID_TRAY_SHOW_SETTINGS: OnPodDisplay(PodMessage::Display, PodMessage::Display); break;
    case ID_TRAY_SURROUND:
      if (m_pEffect->IsEffectEnabled())
        m_pEffect->DisableEffect();
      else
        m_pEffect->EnableEffect();
      RefreshEffectButtons();
      OnEffectButton();
      m_displays.ForwardEvent(PodMessage::HeadPhoneToggle_40D);
      break;
    case ID_TRAY_HEADPHONE:
      if (m_pEffect->IsHeadphoneMode())
        m_pEffect->SetHeadphoneOff();
      else
        m_pEffect->SetHeadphoneOn();
      RefreshEffectButtons();
      OnHeadphoneButton();
      break;
    case ID_TRAY_EXIT: ExitFromTray(); break;
    case ID_TRAY_ABOUT: {
      QuenbyAboutDlg about;
      about.DoModal();
      break;
    }
    case ID_TRAY_TOOLTIPS:
      g_RegManager.toolTipsOn = g_RegManager.toolTipsOn != 0 ? 0 : 1;
      EnableToolTips(g_RegManager.toolTipsOn != 0);
      break;
    case ID_TRAY_USB_INPUT: m_hidManager.QueueCommand(PodMessage::USBAUX); break;
    default: break;
  }
}

void CQuenbyDlg::HideDisplaysAtOnce() {
  m_displays.nowPlayingWindow.ShowWindow(SW_HIDE);
  m_displays.levelWindow.ShowWindow(SW_HIDE);
  m_displays.surroundWindow.ShowWindow(SW_HIDE);
}

void CQuenbyDlg::ExitFromTray() {
  HideDisplaysAtOnce();
  ::SetActiveWindow(m_hWnd);
  RemoveTrayIcon();
  ShowWindow(SW_HIDE);

  m_hidManager.QueueCommand(PodMessage::ExitNotice);
  {
    // The level steps go to the pod only: the displays, already gone, must not show them.
    const DWORD displayAllowed = std::exchange(g_RegManager.displayAllowed, 0);
    SyncPodLevelsFromTop();
    g_RegManager.displayAllowed = displayAllowed;
  }
  SyncSurroundState(false);
  if (m_pEffect->IsEffectEnabled()) m_hidManager.QueueCommand(PodMessage::StravikToggle);
  if (g_bMMReportSwitched) m_hidManager.QueueCommand(PodMessage::MMReportToggle);

  // The pod workers send one report per 50 ms; those still waiting after the 5 seconds (the
  // level steps alone may be over a hundred) get up to 10 seconds more, since the last ones put
  // the pod to rest and would be lost when the workers stop.
  ::Sleep(kExitWait);
  for (DWORD waited = 0; waited < kExitExtraWait && m_hidManager.SendingReports(); waited += kExitWaitStep)
    ::Sleep(kExitWaitStep);

  RemoveTrayIcon();
  ::PostQuitMessage(0);
}
