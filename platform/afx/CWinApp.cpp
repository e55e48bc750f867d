/*
 * Runs an application and gives the rest of the program access to it. AfxWinMain ties the current
 * CWinApp to its process, fills in handles and names and calls InitInstance, then Run's message
 * loop. A mutex-guarded list of application objects answers AfxGetApp, on which the main window,
 * resource and message box helpers rely. The profile methods keep settings in the registry under
 * the current user, opening the keys anew for each call.
 */
#include "afx/CWinApp.h"

#include <mutex>
#include <thread>
#include <vector>

#include "afx/AfxMail.h"

#include "win/byteorder.h"
#include "win/errors.h"
#include "win/process.h"
#include "win/resources.h"
#include "win/text.h"
#include "win/winsock.h"

namespace {

// The application objects of the programs running in this process: one, unless a test runs a
// second instance of a program as a simulated process of its own. Each belongs to the thread
// that made it until AfxWinMain ties it to that thread's process.
class Applications {
 public:
  void Add(CWinApp* app) {
    std::lock_guard<std::mutex> lock(mutex_);
    all_.push_back({app, std::this_thread::get_id(), 0});
  }
  void Remove(CWinApp* app) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(all_, [&](const Entry& e) { return e.app == app; });
  }
  void Bind(CWinApp* app, DWORD processId) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Entry& e : all_)
      if (e.app == app) e.processId = processId;
  }
  // The calling thread's program's: the one of its process, else the newest it made, else the
  // newest.
  CWinApp* Current() {
    {
      // A single object needs no process lookup. The lock is dropped before GetCurrentProcessId
      // and taken again, so the list may change in between; that is why the last line tests for
      // empty again.
      std::lock_guard<std::mutex> lock(mutex_);
      if (all_.size() <= 1) return all_.empty() ? nullptr : all_.front().app;
    }
    const DWORD process = GetCurrentProcessId();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto e = all_.rbegin(); e != all_.rend(); ++e)
      if (e->processId == process) return e->app;
    for (auto e = all_.rbegin(); e != all_.rend(); ++e)
      if (e->madeOn == std::this_thread::get_id()) return e->app;
    return all_.empty() ? nullptr : all_.back().app;
  }

 private:
  struct Entry {
    CWinApp* app;
    std::thread::id madeOn;
    DWORD processId;  // 0 until the program starts
  };
  std::mutex mutex_;
  std::vector<Entry> all_;
};

// Built on first use, so a global CWinApp can register during static initialization. As it is
// complete before that constructor ends, it also outlives the global object, whose destructor
// calls Remove.
Applications& TheApplications() {
  static Applications applications;
  return applications;
}

// Closes a registry key when it goes out of scope.
class KeyHolder {
 public:
  explicit KeyHolder(HKEY key) : key_(key) {}
  ~KeyHolder() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  KeyHolder(const KeyHolder&) = delete;
  KeyHolder& operator=(const KeyHolder&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

// The value's bytes when it exists with the wanted type.
bool ReadValue(HKEY key, LPCWSTR entry, DWORD wanted, std::vector<BYTE>& data) {
  DWORD type = 0;
  DWORD size = 0;
  // The first query has no buffer and asks for type and size only. A null key counts as a missing
  // value, so callers can pass on a failed GetSectionKey.
  if (key == nullptr || RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  if (type != wanted) return false;
  data.resize(size);
  // The value may change between the two queries: the type is tested again, and a value that has
  // grown fails for lack of room.
  return RegQueryValueExW(key, entry, nullptr, &type, data.data(), &size) == ERROR_SUCCESS && type == wanted;
}

}  // namespace

CWinApp::CWinApp(LPCWSTR lpszAppName) {
  if (lpszAppName != nullptr) {
    appName_ = lpszAppName;
    // Points into appName_, so it must be set again whenever appName_ changes.
    m_pszAppName = appName_;
  }
  TheApplications().Add(this);
}

CWinApp::~CWinApp() { TheApplications().Remove(this); }

void CWinApp::SetCurrentHandles(HINSTANCE hInstance, LPWSTR lpCmdLine, int nCmdShow) {
  m_hInstance = hInstance;
  m_lpCmdLine = lpCmdLine;
  m_nCmdShow = nCmdShow;
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  CString name(path);
  // With no backslash, ReverseFind gives -1 and Mid(0) keeps it all. "C:\Apps\Tool.v2.exe" becomes
  // "Tool.v2.exe" here and "Tool.v2" below, as only the last dot counts.
  name = name.Mid(name.ReverseFind(u'\\') + 1);
  if (const int dot = name.ReverseFind(u'.'); dot >= 0) name = name.Left(dot);
  exeName_ = name;
  m_pszExeName = exeName_;
  // A name given to the constructor wins over the executable's.
  if (appName_.IsEmpty()) appName_ = exeName_;
  m_pszAppName = appName_;
}

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::EndSockets() {
  // WSACleanup is due once for each successful WSAStartup, hence a count and not a flag.
  for (; socketStarts_ > 0; --socketStarts_) WSACleanup();
}

int CWinApp::Run() {
  for (LONG idle = 0;;) {
    MSG waiting;
    // While the queue is empty, OnIdle runs with a rising count until it returns FALSE; then
    // PumpMessage blocks for the next message. The count restarts at 0 after each one.
    while (!PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idle++)) {
    }
    if (!PumpMessage()) break;
    idle = 0;
  }
  // For WM_QUIT, wParam is the code given to PostQuitMessage.
  exitCode_ = static_cast<int>(m_msgCur.wParam);
  return ExitInstance();
}

BOOL CWinApp::PumpMessage() {
  const BOOL got = GetMessageW(&m_msgCur, nullptr, 0, 0);
  // GetMessageW returns 0 for WM_QUIT and -1 for an error; both end the loop in Run.
  if (got == 0 || got == -1) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    TranslateMessage(&m_msgCur);
    DispatchMessageW(&m_msgCur);
  }
  return TRUE;
}

int CWinApp::ExitInstance() { return exitCode_; }

BOOL CWinApp::OnIdle(LONG) {
  // Temporary window objects are dropped here, so a pointer from CWnd::FromHandle must not be kept
  // beyond the current message. An override of OnIdle should still call this one.
  CWnd::DeleteTempMap();
  return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) { return CWnd::WalkPreTranslateTree(pMsg); }

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  const std::vector<std::u16string> args = platform::SplitCommandLine(GetCommandLineW());
  // Argument 0 is the program itself. "app /p a.txt" leads to ("p", TRUE, FALSE) and then
  // ("a.txt", FALSE, TRUE); the last value marks the final argument.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const WCHAR* param = args[i].c_str();
    const BOOL flag = param[0] == u'/' || param[0] == u'-';
    rCmdInfo.ParseParam(flag ? param + 1 : param, flag, i + 1 == args.size());
  }
}

void CCommandLineInfo::ParseParam(const WCHAR* pszParam, BOOL bFlag, BOOL) {
  // Flags are ignored here and only the first file name counts: "a.txt b.txt" opens a.txt.
  if (bFlag || !m_strFileName.IsEmpty()) return;
  m_strFileName = pszParam;
  m_nShellCommand = FileOpen;
}

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
  ParseParam(CString(pszParam), bFlag, bLast);
}

void CWinApp::SetRegistryKey(LPCWSTR lpszRegistryKey) {
  registryKey_ = lpszRegistryKey;
  // An empty key is stored as null, which GetAppRegistryKey reads as no registry storage: profile
  // reads then return their defaults and writes fail.
  m_pszRegistryKey = registryKey_.IsEmpty() ? nullptr : static_cast<LPCWSTR>(registryKey_);
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  key.LoadString(nIDRegistryKey);
  SetRegistryKey(key);
}

// Opens the application's key, creating it if needed. The caller has to close the result, which
// the callers here leave to KeyHolder.
HKEY CWinApp::GetAppRegistryKey() {
  if (m_pszRegistryKey == nullptr || m_pszAppName == nullptr) return nullptr;
  const CString path = CString(u"Software\\") + m_pszRegistryKey + u"\\" + m_pszAppName;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, &disposition) !=
      ERROR_SUCCESS)
    return nullptr;
  return key;
}

// The section key stays usable after the application key is closed on return. Since it is created
// when absent, even reading a setting leaves an empty section behind.
HKEY CWinApp::GetSectionKey(LPCWSTR lpszSection) {
  const KeyHolder app(GetAppRegistryKey());
  if (app.get() == nullptr || lpszSection == nullptr) return nullptr;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(app.get(), lpszSection, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, &disposition) !=
      ERROR_SUCCESS)
    return nullptr;
  return key;
}

UINT CWinApp::GetProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nDefault) {
  const KeyHolder section(GetSectionKey(lpszSection));
  std::vector<BYTE> data;
  // A value of another type or size counts as absent and gives the default.
  if (!ReadValue(section.get(), lpszEntry, REG_DWORD, data) || data.size() != sizeof(DWORD))
    return static_cast<UINT>(nDefault);
  return platform::GetLittleEndian<DWORD>(data.data(), sizeof(DWORD));
}

BOOL CWinApp::WriteProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nValue) {
  const KeyHolder section(GetSectionKey(lpszSection));
  if (section.get() == nullptr) return FALSE;
  BYTE data[sizeof(DWORD)];
  // The bytes are laid out explicitly, the way GetProfileInt reads them: 1 is stored as 01 00 00
  // 00.
  platform::PutLittleEndian(data, static_cast<DWORD>(nValue), sizeof(DWORD));
  return RegSetValueExW(section.get(), lpszEntry, 0, REG_DWORD, data, sizeof(data)) == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszDefault) {
  const KeyHolder section(GetSectionKey(lpszSection));
  std::vector<BYTE> data;
  if (!ReadValue(section.get(), lpszEntry, REG_SZ, data)) return CString(lpszDefault);
  return CString(platform::WideTextFromBytes(data));
}

BOOL CWinApp::WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszValue) {
  // A null entry deletes the whole section; further down, a null value deletes just the entry.
  if (lpszEntry == nullptr) {
    const KeyHolder app(GetAppRegistryKey());
    return app.get() != nullptr && RegDeleteKeyW(app.get(), lpszSection) == ERROR_SUCCESS;
  }
  const KeyHolder section(GetSectionKey(lpszSection));
  if (section.get() == nullptr) return FALSE;
  if (lpszValue == nullptr) return RegDeleteValueW(section.get(), lpszEntry) == ERROR_SUCCESS;
  // The stored size includes the terminator: "ab" takes (2 + 1) * 2 = 6 bytes.
  const std::size_t bytes = (wcslen(lpszValue) + 1) * sizeof(WCHAR);
  std::vector<BYTE> data(bytes);
  for (std::size_t i = 0; i * sizeof(WCHAR) < bytes; ++i)
    platform::PutLittleEndian(&data[i * sizeof(WCHAR)], lpszValue[i], sizeof(WCHAR));
  return RegSetValueExW(section.get(), lpszEntry, 0, REG_SZ, data.data(), static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
}

CWinApp* AfxGetApp() { return TheApplications().Current(); }
CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app != nullptr ? app->m_pMainWnd : nullptr;
}
HINSTANCE AfxGetInstanceHandle() {
  CWinApp* app = AfxGetApp();
  // Until SetCurrentHandles has run, the main module stands in for the instance.
  return app != nullptr && app->m_hInstance != nullptr ? app->m_hInstance : platform::MainModule();
}
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  // Bound before InitInstance, so that AfxGetApp finds this object by process from then on,
  // whichever of the program's threads asks.
  TheApplications().Bind(app, GetCurrentProcessId());
  app->SetCurrentHandles(hInstance, lpCmdLine, nCmdShow);
  int code = 0;
  if (!app->InitInstance()) {
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    // Run calls ExitInstance itself, so it is called directly only when the loop never started.
    code = app->ExitInstance();
  } else {
    code = app->Run();
  }
  app->EndSockets();
  CWnd::DeleteTempMap();
  return code;
}

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT) {
  CWinApp* app = AfxGetApp();
  HWND owner = GetActiveWindow();
  // With no active window, the main window owns the box.
  if (owner == nullptr && app != nullptr && app->m_pMainWnd != nullptr) owner = app->m_pMainWnd->m_hWnd;
  return MessageBoxW(owner, lpszText, app != nullptr ? app->m_pszAppName : nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  // The program's own string resource takes precedence over the framework's text with the same id.
  if (!text.LoadString(nIDPrompt) && AfxFrameworkText(nIDPrompt) != nullptr) text = AfxFrameworkText(nIDPrompt);
  return AfxMessageBox(text, nType, nIDHelp);
}

void CWinApp::EnableModeless(BOOL) {}

void AfxEnableControlContainer() {}
