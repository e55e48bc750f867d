// What the application takes from its command line: CWinApp::ParseCommandLine hands each
// argument to ParseParam.
#pragma once

#include "afx/CString.h"

class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

  virtual ~CCommandLineInfo() = default;

  // One argument, with its leading '/' or '-' removed and `bFlag` set when it had one; `bLast`
  // for the last argument. The base class takes the first plain argument as a file to open.
  virtual void ParseParam(const WCHAR* pszParam, BOOL bFlag, BOOL bLast);
  virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

  int m_nShellCommand = FileNew;
  CString m_strFileName;
};
