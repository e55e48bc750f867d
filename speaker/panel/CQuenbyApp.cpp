/*
 * Prepares the process for the panel and then runs it to its end within InitInstance. Command line
 * and Windows version settle the global flags first, then a named mutex decides whether to go on,
 * and only after that are screen values, GDI+, sockets and language set up for the dialog.
 * ExitInstance gives up the mutex handle.
 */
#include "speaker/panel/CQuenbyApp.h"

#include "afx/AfxSock.h"
#include "afx/CRichEditCtrl.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/panel/CCustomCommandLineInfo.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "win/commctrl.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/gdiplus.h"
#include "win/kernel.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/user.h"

namespace {

bool KeyOpens(LPCWSTR path, HKEY& key) {
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) == ERROR_SUCCESS;
}

}  // namespace

BOOL CQuenbyApp::InitInstance() {
  // Must precede parsing, because TBNoHack clears g_bTrebleBassHack while the arguments are read.
  ResetStartFlags();
  CCustomCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);

  m_osVersion = OSVERSIONINFOW{};
  m_osVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  GetVersionExW(&m_osVersion);
  // Version 6 and up leaves both hacks as they stand; 5.2 leaves only the HID one; 5.1, with minor
  // version 1, turns both off.
  if (m_osVersion.dwMajorVersion >= 6) {
    g_bVista = true;
  } else {
    g_bVista = false;
    g_bTrebleBassHack = false;
    if (m_osVersion.dwMinorVersion == 2)
      g_bWindows52 = true;
    else
      g_bHid64Hack = false;
  }
  if (cmdInfo.m_bHid64NoHack) g_bHid64Hack = false;

  if (!ClaimSingleInstance(cmdInfo.m_bClose)) return FALSE;
  ResetPanelValues();

  DetectMediaCenter();
  ReadScreen();

  ULONG_PTR gdiplusToken = 0;
  const Gdiplus::GdiplusStartupInput gdiplusInput;
  Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);

  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);

  CWinApp::InitInstance();
  if (!AfxSocketInit()) {
    AfxMessageBox(IDS_SOCKETS_FAILED);
    return FALSE;
  }
  AfxEnableControlContainer();
  AfxInitRichEdit2();
  // Sends profile calls to the registry from here on, which the button presets read in the
  // dialog's constructor rely on.
  SetRegistryKey(u"Tellvarn");
  ChooseLanguage();

  WCHAR module[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  CString folder(module);
  // C:\Panel\panel.exe gives C:\Panel, without a trailing backslash, so paths appended to it begin
  // with one. A name without a backslash gives an empty folder.
  g_strAppFolder = folder.Left(folder.ReverseFind(u'\\') < 0 ? 0 : folder.ReverseFind(u'\\'));

  {
    CQuenbyDlg dlg(cmdInfo.m_bMinimize);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
  }
  return FALSE;
}

int CQuenbyApp::ExitInstance() {
  if (m_hMutex != nullptr) CloseHandle(m_hMutex);
  m_hMutex = nullptr;
  return CWinApp::ExitInstance();
}

bool CQuenbyApp::ClaimSingleInstance(bool close) {
  m_hMutex = CreateMutexW(nullptr, FALSE, g_szMutexName);
  // Has to be read straight after CreateMutexW, before another call overwrites the code.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // The running panel is its dialog; a folder window of the same title is not.
    if (HWND running = FindWindowW(u"#32770", m_pszAppName)) {
      if (close)
        SendMessageW(running, WM_CLOSE, 1, 1);
      else
        SendMessageW(running, kRestorePanel, 1, 1);
    }
    return false;
  }
  // With no other instance found, "Close" has nothing to close and the start ends here too.
  return !close;
}

void CQuenbyApp::DetectMediaCenter() {
  HKEY key = nullptr;
  if (KeyOpens(u"SYSTEM\\WPA\\MediaCenter", key)) {
    // A key without a readable value counts as installed.
    BYTE data[sizeof(DWORD)] = {1, 0, 0, 0};
    DWORD size = sizeof(data);
    DWORD type = 0;
    RegQueryValueExW(key, u"Installed", nullptr, &type, data, &size);
    g_bMediaCenter = (data[0] | data[1] | data[2] | data[3]) != 0;
    RegCloseKey(key);
  }
  // On Vista this key alone is enough, even where Installed was zero.
  if (g_bVista && KeyOpens(u"SOFTWARE\\Classes\\Applications\\ehshell.exe\\Shell\\Open\\Command", key)) {
    g_bMediaCenter = true;
    RegCloseKey(key);
  }
}

void CQuenbyApp::ReadScreen() {
  HDC screen = GetDC(nullptr);
  // 96 dpi is scale 1.0, so 120 dpi gives 1.25.
  g_dDpiScaleX = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
  g_dDpiScaleY = GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
  ReleaseDC(nullptr, screen);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &g_rcWorkArea, 0);
  g_blendFunction = BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
}
