/*
 * Tests the windows that host a control, from class registration through control creation to
 * teardown. The fixture serves and registers a small control class on a test machine, so
 * CreateControl on a host window reaches the maker given in SetUp. Reference ownership is the main
 * subject: the tests compare site and control pointers and count live objects before and after a
 * window is destroyed. The rest covers windows without a reachable host, bad class text and
 * injected faults.
 */
#include <gtest/gtest.h>

#include "atl/atlhost.h"
#include "platform/com/AxHostFaults.h"
#include "platform/com/ComObjects.h"
#include "platform/com/ComServers.h"
#include "platform/com/ServedObject.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/SimulatedProgram.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/servprov.h"

namespace {

using platform::TestMachine;

// {5B1E53D1-0C44-4E58-9C1A-1B0F2A3C4D11}
constexpr CLSID kControlClass{0x5B1E53D1, 0x0C44, 0x4E58, {0x9C, 0x1A, 0x1B, 0x0F, 0x2A, 0x3C, 0x4D, 0x11}};
// Must spell the same id as kControlClass: CreateControl is given this text, while the module is
// served and registered under the binary form.
constexpr const char16_t* kControlText = u"{5B1E53D1-0C44-4E58-9C1A-1B0F2A3C4D11}";
// Given to both Serve and Register; this shared path is what links the registered class to its
// maker.
constexpr const char16_t* kModule = u"C:\\Windows\\System32\\Hosted.dll";

// A control that keeps the site it is given.
class HostedControl final : public platform::Served<IObjectWithSite> {
 public:
  HostedControl() : Served("HostedControl") {}
  HRESULT SetSite(IUnknown* site) override {
    // The smart pointer takes a reference to the new site and drops the one before; a null site
    // just lets go.
    site_ = site;
    ++siteCalls;
    return S_OK;
  }
  HRESULT GetSite(REFIID riid, void** ppv) override {
    return site_ == nullptr ? E_FAIL : site_->QueryInterface(riid, ppv);
  }
  int siteCalls = 0;

 private:
  CComPtr<IUnknown> site_;
};

// Stands in as a site whose identity can be compared; its one service method offers nothing.
class Site final : public platform::Served<IServiceProvider> {
 public:
  Site() : Served("Site") {}
  HRESULT QueryService(REFGUID, REFIID, void**) override { return E_NOTIMPL; }
};

// Each test gets its own machine with COM initialized, the control class in place and a plain
// parent window for the hosts.
class AxHostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m->Get<platform::ComServers>().Serve({kModule, {kControlClass}, [this](REFCLSID, REFIID riid, void** object) {
                                            // The new control starts with one reference and the
                                            // query adds the caller's. Releasing the first leaves
                                            // the caller as sole owner, so made is good only while
                                            // someone else holds the control.
                                            made = new HostedControl;
                                            const HRESULT hr = made->QueryInterface(riid, object);
                                            made->Release();
                                            return hr;
                                          }});
    // Serving alone leaves the registry without the class, so it is registered as well.
    m->Get<platform::ComServers>().Register(kControlClass, kModule);
    WNDCLASSW parentClass{};
    parentClass.lpfnWndProc = &DefWindowProcW;
    parentClass.lpszClassName = u"Parent";
    ASSERT_NE(RegisterClassW(&parentClass), 0);
    parent = CreateWindowExW(0, u"Parent", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the parent takes its child host windows along, and that has to happen while COM
    // is still initialized.
    DestroyWindow(parent);
    CoUninitialize();
  }
  int Live() { return m->Get<platform::ComObjects>().Live(); }
  HWND HostWindow(LPCWSTR className = u"AtlAxWin80") {
    return CreateWindowExW(0, className, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent, nullptr, nullptr,
                           nullptr);
  }
  // Null when the window has no host or the host does not give the interface, so callers can test
  // the result alone.
  static CComPtr<IAxWinHostWindow> Host(HWND window) {
    CComPtr<IUnknown> host;
    CComPtr<IAxWinHostWindow> hosting;
    if (SUCCEEDED(AtlAxGetHost(window, &host))) host.QueryInterface(&hosting);
    return hosting;
  }

  TestMachine m;
  HWND parent = nullptr;
  HostedControl* made = nullptr;  // the last control made; owned by its references
};

// The second round starts with both classes unregistered by the first, so it passes only if
// AtlAxWinInit notices that and registers them again.
TEST_F(AxHostWindowTest, InitRegistersBothClassesAgainOnceTheyWereUnregistered) {
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(AtlAxWinInit());
    EXPECT_TRUE(AtlAxWinInit());  // nothing missing: nothing to do
    WNDCLASSEXW info{};
    EXPECT_TRUE(GetClassInfoExW(nullptr, u"AtlAxWin80", &info));
    EXPECT_TRUE(GetClassInfoExW(nullptr, u"AtlAxWinLic80", &info));
    HWND window = HostWindow(u"AtlAxWinLic80");
    ASSERT_NE(window, nullptr);
    // A class cannot be unregistered while a window of it exists; the same call succeeds below,
    // once the window is destroyed.
    EXPECT_FALSE(UnregisterClassW(u"AtlAxWinLic80", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassW(u"AtlAxWin80", nullptr));
    EXPECT_TRUE(UnregisterClassW(u"AtlAxWinLic80", nullptr));
    EXPECT_FALSE(GetClassInfoExW(nullptr, u"AtlAxWin80", &info));
  }
}

// Follows the references: the window keeps the host, the host keeps the control and the site, and
// destroying the window must free all three.
TEST_F(AxHostWindowTest, TheControlGetsTheHostsSiteAndGoesWithTheWindow) {
  ASSERT_TRUE(AtlAxWinInit());
  HWND window = HostWindow();
  ASSERT_NE(window, nullptr);
  CComPtr<IUnknown> control;
  // The window has a host from the start, but no control until CreateControl.
  EXPECT_EQ(AtlAxGetControl(window, &control), E_FAIL);  // none yet
  {
    // These pointers live in an inner scope so that the test's own references are gone before the
    // live objects are counted.
    CComPtr<IUnknown> host;
    ASSERT_EQ(AtlAxGetHost(window, &host), S_OK);
    CComPtr<IObjectWithSite> sited;
    ASSERT_EQ(host.QueryInterface(&sited), S_OK);
    auto* site = new Site;
    EXPECT_EQ(sited->SetSite(static_cast<IServiceProvider*>(site)), S_OK);
    // Drops the reference the site was made with. The host's reference keeps it alive, and the raw
    // pointer is used only for comparison from here on.
    site->Release();
    CComPtr<IAxWinHostWindow> hosting;
    ASSERT_EQ(host.QueryInterface(&hosting), S_OK);
    ASSERT_EQ(hosting->CreateControl(kControlText, window, nullptr), S_OK);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->siteCalls, 1);
    CComPtr<IServiceProvider> given;
    // Asking the control's site for IServiceProvider must lead to the very object that was set on
    // the host.
    ASSERT_EQ(made->GetSite(IID_IServiceProvider, reinterpret_cast<void**>(&given)), S_OK);
    EXPECT_EQ(static_cast<IServiceProvider*>(given), static_cast<IServiceProvider*>(site));
    CComPtr<IObjectWithSite> queried;
    EXPECT_EQ(hosting->QueryControl(IID_IObjectWithSite, reinterpret_cast<void**>(&queried)), S_OK);
    EXPECT_EQ(static_cast<IObjectWithSite*>(queried), static_cast<IObjectWithSite*>(made));
  }
  ASSERT_EQ(AtlAxGetControl(window, &control), S_OK);
  // Held any longer, this reference would keep the control alive past the window and the last
  // count would not be 0.
  control.Release();
  EXPECT_EQ(Live(), 3);  // host, control, site
  DestroyWindow(window);
  // On failure the message lists the kinds of object still alive.
  EXPECT_EQ(Live(), 0) << ::testing::PrintToString(m->Get<platform::ComObjects>().LiveKinds());
}

TEST_F(AxHostWindowTest, OnlyThisProgramsHostWindowsHaveAHostAndBadClassTextMakesNoControl) {
  ASSERT_TRUE(AtlAxWinInit());
  CComPtr<IUnknown> found;
  // An ordinary window and a null window both have no host; a null result pointer is told apart
  // with E_POINTER.
  EXPECT_EQ(AtlAxGetHost(parent, &found), E_FAIL);
  EXPECT_EQ(AtlAxGetHost(nullptr, &found), E_FAIL);
  EXPECT_EQ(AtlAxGetHost(parent, nullptr), E_POINTER);
  HWND window = HostWindow();
  const CComPtr<IAxWinHostWindow> hosting = Host(window);
  ASSERT_NE(hosting, nullptr);
  // The first text lacks its braces and so is no class string. The last is well formed but ends in
  // 12 where the registered class ends in 11, so it is merely unknown.
  const struct {
    const char16_t* text;
    HRESULT result;
  } cases[] = {
      {u"5B1E53D1-0C44-4E58-9C1A-1B0F2A3C4D11", CO_E_CLASSSTRING},
      {nullptr, REGDB_E_CLASSNOTREG},
      {u"{5B1E53D1-0C44-4E58-9C1A-1B0F2A3C4D12}", REGDB_E_CLASSNOTREG},
  };
  for (const auto& c : cases) EXPECT_EQ(hosting->CreateControl(c.text, window, nullptr), c.result);
  EXPECT_EQ(AtlAxGetControl(window, &found), E_FAIL);
  // Still null, so the maker was never run for any of the texts.
  EXPECT_EQ(made, nullptr);

  // Another program's host window is out of reach.
  DWORD otherProcess = 0;
  HWND other = nullptr;
  {
    platform::SimulatedProgram program(u"other.exe");
    program.Run([&] {
      CoInitialize(nullptr);
      // Window classes belong to a process, so the other program has to register its own before it
      // can make the window.
      AtlAxWinInit();
      other = CreateWindowExW(0, u"AtlAxWin80", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
      otherProcess = GetCurrentProcessId();
    });
    ASSERT_NE(other, nullptr);
    // Guards the check that follows, which means nothing unless the window was made under another
    // process id.
    EXPECT_NE(otherProcess, GetCurrentProcessId());
    EXPECT_EQ(AtlAxGetHost(other, &found), E_FAIL);
  }
  DestroyWindow(window);
}

}  // namespace

namespace {

// The faults belong to the test's machine and are switched on and off around single steps, to show
// that each takes effect and can be undone.
TEST_F(AxHostWindowTest, TestsCanRefuseHostWindowsAndHoldBackTheHostsInterfaces) {
  ASSERT_TRUE(AtlAxWinInit());
  auto& faults = m->Get<platform::AxHostFaults>();
  faults.RefuseWindows(true);
  EXPECT_EQ(HostWindow(), nullptr);
  faults.RefuseWindows(false);
  faults.HoldBack(IID_IObjectWithSite, true);
  HWND window = HostWindow();
  CComPtr<IUnknown> host;
  ASSERT_EQ(AtlAxGetHost(window, &host), S_OK);
  CComPtr<IObjectWithSite> sited;
  EXPECT_EQ(host.QueryInterface(&sited), E_NOINTERFACE);
  // Holding back one interface leaves the host's others reachable.
  EXPECT_NE(Host(window), nullptr);
  faults.HoldBack(IID_IObjectWithSite, false);
  // The same host now answers, so the hold is looked up at each query and not fixed when the host
  // is made.
  EXPECT_EQ(host.QueryInterface(&sited), S_OK);
  DestroyWindow(window);
}

}  // namespace
