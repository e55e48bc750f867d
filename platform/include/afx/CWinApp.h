// The application object: one per program, made before the program starts. AfxWinMain runs
// InitInstance, then the message loop when it returned TRUE, then ExitInstance. A second
// instance run as a simulated process of its own has its own: AfxGetApp gives each thread its
// process's.
#pragma once

#include "afx/CCommandLineInfo.h"
#include "afx/CString.h"
#include "afx/CWnd.h"
#include "win/registry.h"
#include "win/user.h"

class CWinApp {
 public:
  explicit CWinApp(LPCWSTR lpszAppName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance();
  // Runs the message loop until WM_QUIT, then ExitInstance; returns its result.
  virtual int Run();
  // Takes one message (waiting for it) into m_msgCur and dispatches it unless PreTranslateMessage
  // took it; FALSE when it was WM_QUIT.
  virtual BOOL PumpMessage();
  // The exit code of the WM_QUIT that ended the loop (0 when none did).
  virtual int ExitInstance();
  // Idle work between messages; the framework drops temporary window objects here.
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Told FALSE before the program runs something modal of another's (a mail system's call), TRUE
  // after; modeless windows of the program would stop and resume taking input. Nothing by default.
  virtual void EnableModeless(BOOL bEnable);

  // Each argument of the command line after the program's name, as the C runtime splits it.
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);

  // The profile lives under HKCU "Software\<key>\<application name>"; sections are subkeys,
  // nested with backslashes. Without a registry key there is no profile: reads give their
  // defaults and writes fail.
  void SetRegistryKey(LPCWSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);
  HKEY GetAppRegistryKey();
  HKEY GetSectionKey(LPCWSTR lpszSection);
  // A value that is missing or of another type reads as the default.
  UINT GetProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nValue);
  CString GetProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszDefault = nullptr);
  // A null value deletes the entry; a null entry deletes the section.
  BOOL WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszValue);

  // Set when the program starts: the executable's base name unless the constructor named the
  // application.
  LPCWSTR m_pszAppName = nullptr;
  LPCWSTR m_pszExeName = nullptr;
  LPCWSTR m_pszRegistryKey = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPWSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  CWnd* m_pMainWnd = nullptr;
  // The message PumpMessage took last.
  MSG m_msgCur{};

  // AfxWinMain's start: names, instance and command line.
  void SetCurrentHandles(HINSTANCE hInstance, LPWSTR lpCmdLine, int nCmdShow);
  // AfxSocketInit's start of sockets, which the program's end matches with WSACleanup.
  void NoteSocketsStarted() { ++socketStarts_; }
  void EndSockets();

 private:
  CString appName_;
  CString exeName_;
  CString registryKey_;
  int exitCode_ = 0;
  int socketStarts_ = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The program's start over the application object: InitInstance, and Run when it gave TRUE,
// else ExitInstance; then the sockets AfxSocketInit started end. Returns the exit code.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);

// A message box owned by the active window, with the application's name as its caption.
int AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = 0);
// Hosting of ActiveX controls in dialogs; nothing to prepare here.
void AfxEnableControlContainer();
