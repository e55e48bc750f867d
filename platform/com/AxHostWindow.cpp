// The host window classes and their host objects.
#include "atl/atlhost.h"
#include "platform/com/AxHostFaults.h"
#include "platform/com/ServedObject.h"
#include "win/kernel.h"
#include "win/resources.h"

namespace {

// AtlAxWinInit registers these names, and AskHostWindow accepts windows of these classes only.
constexpr const char16_t* kHostClasses[] = {u"AtlAxWin80", u"AtlAxWinLic80"};

// The messages a host window answers with its host object or control (no reference).
UINT GetHostMessage() { return RegisterWindowMessageW(u"WM_ATLGETHOST"); }
UINT GetControlMessage() { return RegisterWindowMessageW(u"WM_ATLGETCONTROL"); }

// The object behind one host window. It holds counted references to the site and the control, and
// hands the site on to the control when one is attached.
class AxHost final : public platform::Served<IObjectWithSite, IAxWinHostWindow> {
 public:
  AxHost() : Served("AxHostWindow") {}

  // Only stores the site. A control receives it in AttachControl, so the site has to be set before
  // the control is attached.
  HRESULT SetSite(IUnknown* pUnkSite) override {
    site_ = pUnkSite;
    return S_OK;
  }
  HRESULT GetSite(REFIID riid, void** ppvSite) override {
    if (ppvSite == nullptr) return E_POINTER;
    *ppvSite = nullptr;
    return site_ == nullptr ? E_FAIL : site_->QueryInterface(riid, ppvSite);
  }

  HRESULT CreateControl(LPCOLESTR lpTricsData, HWND hWnd, IStream* pStream) override {
    return CreateControlEx(lpTricsData, hWnd, pStream, nullptr, GUID_NULL, nullptr);
  }
  HRESULT CreateControlEx(LPCOLESTR lpTricsData, HWND hWnd, IStream*, IUnknown** ppUnk, REFIID,
                          IUnknown* punkAdvise) override {
    if (ppUnk != nullptr) *ppUnk = nullptr;
    // Refused before anything is created, so there is no control to undo.
    if (punkAdvise != nullptr) return E_NOTIMPL;
    CLSID clsid{};
    HRESULT hr = CLSIDFromString(lpTricsData, &clsid);
    if (FAILED(hr)) return hr;
    CComPtr<IUnknown> control;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&control));
    if (FAILED(hr)) return hr;
    hr = AttachControl(control, hWnd);
    // control_ already holds its own reference; CopyTo adds a separate one that the caller must
    // release.
    if (SUCCEEDED(hr) && ppUnk != nullptr) control.CopyTo(ppUnk);
    return hr;
  }
  HRESULT AttachControl(IUnknown* pUnkControl, HWND) override {
    if (pUnkControl == nullptr) return E_INVALIDARG;
    // The previous control loses its site and its reference before the new one takes its place.
    ReleaseControl();
    control_ = pUnkControl;
    CComPtr<IObjectWithSite> sited;
    // A control without IObjectWithSite is still attached; it just gets no site.
    if (site_ != nullptr && SUCCEEDED(control_.QueryInterface(&sited))) sited->SetSite(site_);
    return S_OK;
  }
  HRESULT QueryControl(REFIID riid, void** ppvObject) override {
    if (ppvObject == nullptr) return E_POINTER;
    *ppvObject = nullptr;
    return control_ == nullptr ? E_NOINTERFACE : control_->QueryInterface(riid, ppvObject);
  }
  HRESULT SetExternalDispatch(IDispatch*) override { return E_NOTIMPL; }
  HRESULT SetExternalUIHandler(IDocHostUIHandlerDispatch*) override { return E_NOTIMPL; }

  // Adds no reference: the pointer is borrowed and lasts only while the control stays attached.
  IUnknown* Control() const { return control_; }

  // The window goes: the control lets go of its site, then the host of both.
  void Close() {
    ReleaseControl();
    site_.Release();
  }

 private:
  HRESULT QueryFailure(REFIID riid) override {
    // Looked up on each call, so holding an interface back also affects hosts that already exist.
    return platform::Machine::Current().Get<platform::AxHostFaults>().HeldBack(riid) ? E_NOINTERFACE : S_OK;
  }
  void ReleaseControl() {
    if (control_ == nullptr) return;
    CComPtr<IObjectWithSite> sited;
    // The control is told to drop its site while this reference still keeps it alive.
    if (SUCCEEDED(control_.QueryInterface(&sited))) sited->SetSite(nullptr);
    control_.Release();
  }

  CComPtr<IUnknown> site_;
  CComPtr<IUnknown> control_;
};

// Null before WM_CREATE has stored the object and again once WM_DESTROY has cleared it.
AxHost* HostOf(HWND hwnd) { return reinterpret_cast<AxHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    // Answering -1 to WM_CREATE makes the window's creation fail.
    if (platform::Machine::Current().Get<platform::AxHostFaults>().Refused()) return -1;
    // The window owns this reference through its user data, and WM_DESTROY releases it.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new AxHost));
    return 0;
  }
  if (message == WM_DESTROY) {
    if (AxHost* host = HostOf(hwnd)) {
      // Cleared before Close, so that a message arriving while the control lets go finds no host
      // instead of one being torn down.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      host->Close();
      host->Release();
    }
    return 0;
  }
  // The cast selects one COM base, so the number can be read back as an IUnknown pointer; a null
  // host stays null.
  if (message == GetHostMessage()) return reinterpret_cast<LRESULT>(static_cast<IObjectWithSite*>(HostOf(hwnd)));
  if (message == GetControlMessage()) {
    const AxHost* host = HostOf(hwnd);
    return reinterpret_cast<LRESULT>(host == nullptr ? nullptr : host->Control());
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// What a host window of this program answers to `message`, as a new reference.
HRESULT AskHostWindow(HWND h, UINT message, IUnknown** pp) {
  if (pp == nullptr) return E_POINTER;
  *pp = nullptr;
  DWORD process = 0;
  // The answer is a plain pointer, valid only inside its own process, so windows of other
  // processes are refused. The comma makes sure process is filled in before it is compared.
  if (!IsWindow(h) || (GetWindowThreadProcessId(h, &process), process != GetCurrentProcessId())) return E_FAIL;
  // A name too long for the buffer is cut to 31 characters and matches neither class, as both are
  // shorter.
  WCHAR name[32] = {};
  GetClassNameW(h, name, 32);
  const std::u16string_view className(name);
  if (className != kHostClasses[0] && className != kHostClasses[1]) return E_FAIL;
  auto* answer = reinterpret_cast<IUnknown*>(SendMessageW(h, message, 0, 0));
  if (answer == nullptr) return E_FAIL;
  // The window's answer carried no reference; this query takes the one the caller will own.
  return answer->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pp));
}

}  // namespace

BOOL AtlAxWinInit() {
  const HINSTANCE module = platform::MainModule();
  for (const char16_t* name : kHostClasses) {
    WNDCLASSEXW existing{};
    // Skipping a class that is already registered lets this function be called repeatedly.
    if (GetClassInfoExW(module, name, &existing)) continue;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &HostWindowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = name;
    if (RegisterClassW(&windowClass) == 0) return FALSE;
  }
  // Registering a message name again returns the same number, so these calls agree with later
  // lookups by the window procedure and AskHostWindow.
  GetHostMessage();
  GetControlMessage();
  return TRUE;
}

HRESULT AtlAxGetHost(HWND h, IUnknown** pp) { return AskHostWindow(h, GetHostMessage(), pp); }

HRESULT AtlAxGetControl(HWND h, IUnknown** pp) { return AskHostWindow(h, GetControlMessage(), pp); }
