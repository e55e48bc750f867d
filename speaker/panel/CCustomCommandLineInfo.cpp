/*
 * Turns each recognised argument into a flag: three are kept as members for the application's
 * start to act on, while TBNoHack clears the global g_bTrebleBassHack at once.
 */
#include "speaker/panel/CCustomCommandLineInfo.h"

#include "speaker/panel/PanelGlobals.h"
#include "win/text.h"

void CCustomCommandLineInfo::ParseParam(const WCHAR* pszParam, BOOL, BOOL) {
  if (pszParam == nullptr) return;
  if (wcscmp(pszParam, u"Minimize") == 0)
    m_bMinimize = true;
  else if (wcscmp(pszParam, u"Close") == 0)
    m_bClose = true;
  else if (wcscmp(pszParam, u"TBNoHack") == 0)
    g_bTrebleBassHack = false;
  else if (wcscmp(pszParam, u"HID64NoHack") == 0)
    m_bHid64NoHack = true;
}

// Widens the argument so that both overloads share one set of comparisons.
void CCustomCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
  if (pszParam == nullptr) return;
  ParseParam(static_cast<LPCWSTR>(CString(pszParam)), bFlag, bLast);
}
