/*
 * Defines the values that the panel's pieces share and puts them back to their start values. One
 * reset covers just the start flags, the other the panel's values together with some of the device
 * layer's, and the full reset runs both.
 */
#include "speaker/panel/PanelGlobals.h"

#include "speaker/device/GlobalFlags.h"
#include "speaker/device/PodCommandTable.h"
#include "speaker/device/QuenbyRegManager.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/SkinArt.h"
#include "speaker/panel/TestLog.h"

// The two atomics can be read on a thread other than the writer's; the plain values below have no
// such protection.
std::atomic<bool> g_bTrebleBassHack{true};
std::atomic<bool> g_bMediaCenter{false};
double g_dDpiScaleX = 1.0;
double g_dDpiScaleY = 1.0;
RECT g_rcWorkArea{};
BLENDFUNCTION g_blendFunction{};
CString g_strAppFolder;
HICON g_hTrayIcon = nullptr;
bool g_bLevelModeActive = false;
bool g_bSurroundActive = false;
bool g_bMuteShown = false;
bool g_bPodStatusSeen = false;
bool g_bMMReportSwitched = false;
bool g_bPodPowerOn = false;
bool g_bMediaCenterMaximized = false;
bool g_bNowPlayingMessage = false;
const WCHAR* const g_szMutexName = u"CorvanaSonavelProduct";

void ResetStartFlags() {
  g_bVista = false;
  g_bWindows52 = false;
  g_bTrebleBassHack = true;
  g_bHid64Hack = true;
}

void ResetPanelGlobals() {
  ResetStartFlags();
  ResetPanelValues();
}

void ResetPanelValues() {
  g_bMediaCenter = false;
  g_bEffectAvailable = false;
  g_dDpiScaleX = 1.0;
  g_dDpiScaleY = 1.0;
  g_rcWorkArea = RECT{};
  g_blendFunction = BLENDFUNCTION{};
  g_strAppFolder = CString();
  g_nLangIndex = 0;
  g_pMainDlg = nullptr;
  g_bStartMinimized = false;
  g_bInstallErrorShown = false;
  // The handle is only forgotten here, not destroyed, so freeing the icon is left to whoever holds
  // it.
  g_hTrayIcon = nullptr;
  g_bLevelModeActive = false;
  g_bSurroundActive = false;
  g_bMuteShown = false;
  g_bPodStatusSeen = false;
  g_bMMReportSwitched = false;
  g_bPodPowerOn = false;
  g_bMediaCenterMaximized = false;
  CloseTestLog();
  g_bNowPlayingMessage = false;
  ResetPodCommandTable();
  g_RegManager.Reset();
}
