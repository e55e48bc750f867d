// The panel's command line: "Minimize", "Close", "TBNoHack" and "HID64NoHack", each an argument
// of its own, compared whole and case-sensitively (a leading '/' or '-' is already gone).
// Nothing else is taken from the command line.
#pragma once

#include "afx/CCommandLineInfo.h"

class CCustomCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const WCHAR* pszParam, BOOL bFlag, BOOL bLast) override;
  void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;

  bool m_bMinimize = false;
  bool m_bClose = false;
  // Applied once the version flags are known, so that it holds on Windows 5.2.
  bool m_bHid64NoHack = false;
};
