/*
 * Loads art files from the application folder in two ways that differ in how they treat failure.
 * LoadSkinArt takes a missing bitmap as a broken installation, closes the panel if it has a window
 * and shows an error box; LoadArtQuietly just returns.
 */
#include "speaker/panel/SkinArt.h"

#include "afx/CWinApp.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"

bool g_bInstallErrorShown = false;

void LoadSkinArt(PngBitmap& bitmap, LPCWSTR artLiteral, HWND window) {
  const CString path = g_strAppFolder + artLiteral;
  HDC dc = GetDC(window);
  bitmap.LoadPNGFromFile(path, dc);
  ReleaseDC(window, dc);
  if (bitmap.bitmap != nullptr) return;

  // While the panel is still being built it has no window: there is nothing to close yet.
  HWND panel = g_pMainDlg != nullptr ? g_pMainDlg->m_hWnd : nullptr;
  // SendMessageW returns only after the panel has handled the close, so the box comes after it.
  if (panel != nullptr) SendMessageW(panel, WM_CLOSE, 0, 0);
  if (!g_bInstallErrorShown) {
    HINSTANCE instance = AfxGetResourceHandle();
    MessageBoxW(panel, LoadLangString(IDS_INSTALLATION_CORRUPT, instance), LoadLangString(IDS_ERROR_CAPTION, instance),
                MB_ICONEXCLAMATION);
  }
  g_bInstallErrorShown = true;
}

void LoadArtQuietly(PngBitmap& bitmap, LPCWSTR artLiteral, HWND window) {
  // Dropped first, so a failed load cannot leave the earlier picture showing.
  bitmap.Release();
  HDC dc = GetDC(window);
  bitmap.LoadPNGFromFile(g_strAppFolder + artLiteral, dc);
  ReleaseDC(window, dc);
}
