/*
 * Checks a simulated Windows Media Player through the COM interfaces that a host application would
 * use. The fixture creates the control with CoCreateInstance and hands it a site, and the service
 * type that this site reports decides whether the control attaches to the running player. The
 * tests then drive the player from one side and read the control, or an event sink, from the
 * other. Each test installs and starts the player before it hosts a control, and removes the site
 * with Unhost when done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atl/atlcom.h"
#include "platform/com/ServedObject.h"
#include "platform/machine/TestMachine.h"
#include "testing/players/SimulatedMediaPlayer.h"
#include "win/errors.h"
#include "win/servprov.h"
#include "win/user.h"

namespace {

using players::MediaPlayerInstall;
using players::SimulatedMediaPlayer;
using players::Track;

// Takes over the string: the characters are copied by the BSTR's own length and the BSTR is freed,
// so the caller must not use or free it afterwards.
std::u16string Take(BSTR text) {
  std::u16string taken(text, SysStringLen(text));
  SysFreeString(text);
  return taken;
}

// A host's site that offers the remoting services with the service type the test chose.
class RemotingSite final : public platform::Served<IServiceProvider, IWMPRemoteMediaServices> {
 public:
  explicit RemotingSite(std::u16string type) : Served("RemotingSite"), type_(std::move(type)) {}
  // The service id is ignored; a request succeeds when the site itself has the interface asked
  // for.
  HRESULT QueryService(REFGUID, REFIID riid, void** object) override { return QueryInterface(riid, object); }
  // Each call allocates a new string, which the caller must free. An empty type still comes back
  // with S_OK.
  HRESULT GetServiceType(BSTR* type) override {
    *type = SysAllocString(type_.c_str());
    return S_OK;
  }
  HRESULT GetApplicationName(BSTR* name) override {
    *name = SysAllocString(u"Test");
    return S_OK;
  }
  HRESULT GetScriptableObject(BSTR*, IDispatch**) override { return E_NOTIMPL; }
  HRESULT GetCustomUIMode(BSTR*) override { return E_NOTIMPL; }

 private:
  const std::u16string type_;
};

// Keeps the events in order of arrival, so a test can compare the whole sequence and would notice
// an extra or missing one. Play state is the one event recorded with its argument.
class EventSink : public CComObjectRootEx<CComSingleThreadModel>, public IWMPEvents {
 public:
  BEGIN_COM_MAP(EventSink)
  COM_INTERFACE_ENTRY(IWMPEvents)
  END_COM_MAP()

  void OpenStateChange(long) override { events.push_back(u"OpenStateChange"); }
  void PlayStateChange(long state) override {
    // Turns the state into one character, so 3 is recorded as "PlayStateChange 3". This suits
    // states 0 to 9.
    events.push_back(u"PlayStateChange " + std::u16string(1, static_cast<char16_t>(u'0' + state)));
  }
  void MediaChange(IDispatch*) override { events.push_back(u"MediaChange"); }
  void SwitchedToPlayerApplication() override { events.push_back(u"SwitchedToPlayerApplication"); }
  void SwitchedToControl() override { events.push_back(u"SwitchedToControl"); }
  void PlayerDockedStateChange() override { events.push_back(u"PlayerDockedStateChange"); }
  void PlayerReconnect() override { events.push_back(u"PlayerReconnect"); }
  std::vector<std::u16string> events;
};

class SimulatedMediaPlayerTest : public ::testing::Test {
 protected:
  // S_OK rather than S_FALSE means that COM was not already initialized on this thread, so an
  // unbalanced CoInitialize before this test would show here.
  SimulatedMediaPlayerTest() { EXPECT_EQ(CoInitialize(nullptr), S_OK); }
  ~SimulatedMediaPlayerTest() override { CoUninitialize(); }

  // A control hosted at a site that gives `serviceType`.
  CComPtr<IWMPPlayer4> HostedControl(const std::u16string& serviceType) {
    CComPtr<IObjectWithSite> control;
    // EXPECT is used because gtest's ASSERT macros need a function that returns void; the null
    // check below does the early return instead.
    EXPECT_EQ(CoCreateInstance(CLSID_WindowsMediaPlayer, nullptr, CLSCTX_INPROC_SERVER, IID_IObjectWithSite,
                               reinterpret_cast<void**>(&control)),
              S_OK);
    if (control == nullptr) return nullptr;
    auto* site = new RemotingSite(serviceType);
    // Both COM interfaces of the site derive from IUnknown, so the cast picks one of them to avoid
    // an ambiguous conversion.
    control->SetSite(static_cast<IServiceProvider*>(site));
    // Gives up the reference from new, which leaves the site's lifetime to the control that holds
    // it.
    site->Release();
    CComPtr<IWMPPlayer4> player;
    control.QueryInterface(&player);
    return player;
  }
  // Undoes HostedControl. The tests hold an IWMPPlayer4 pointer, so the site interface has to be
  // queried for first.
  static void Unhost(IWMPPlayer4* player) {
    CComPtr<IObjectWithSite> sited;
    if (SUCCEEDED(player->QueryInterface(IID_IObjectWithSite, reinterpret_cast<void**>(&sited))))
      sited->SetSite(nullptr);
  }

  // Declared before the player, so the machine is built first and destroyed last.
  platform::TestMachine m;
  SimulatedMediaPlayer player;
};

// Hosts three controls in turn against one playing track. With "Local" or an empty type the calls
// still succeed, but the media is null and nothing counts as attached.
TEST_F(SimulatedMediaPlayerTest, AControlAttachesOnlyWhenItsSiteSaysRemote) {
  player.Install();
  ASSERT_TRUE(player.Start());
  Track track;
  track.title = u"Song";
  track.number = 7;
  track.length = 200;
  track.position = 65;
  player.Play(track);
  for (const std::u16string type : {u"Remote", u"Local", u""}) {
    SCOPED_TRACE(std::string(type.begin(), type.end()));
    const bool remote = type == u"Remote";
    CComPtr<IWMPPlayer4> control = HostedControl(type);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(player.Attached(), remote ? 1 : 0);
    CComPtr<IWMPMedia> media;
    ASSERT_EQ(control->get_currentMedia(&media), S_OK);
    ASSERT_EQ(media != nullptr, remote);
    if (remote) {
      BSTR text = nullptr;
      ASSERT_EQ(media->get_name(&text), S_OK);
      EXPECT_EQ(Take(text), u"Song");
      BSTR attribute = SysAllocString(u"WM/TrackNumber");
      ASSERT_EQ(media->getItemInfo(attribute, &text), S_OK);
      SysFreeString(attribute);
      EXPECT_EQ(Take(text), u"7");
      ASSERT_EQ(media->get_durationString(&text), S_OK);
      // 200 seconds are 3 * 60 + 20, hence "03:20"; the position of 65 seconds below gives "01:05"
      // in the same way.
      EXPECT_EQ(Take(text), u"03:20");
      CComPtr<IWMPControls> controls;
      ASSERT_EQ(control->get_controls(&controls), S_OK);
      ASSERT_EQ(controls->get_currentPositionString(&text), S_OK);
      EXPECT_EQ(Take(text), u"01:05");
      EXPECT_EQ(controls->pause(), S_OK);
    }
    Unhost(control);
    EXPECT_EQ(player.Attached(), 0);
  }
  // All three service types are logged in order, including those that led to no attachment, while
  // the property reads above leave no entry among the calls.
  EXPECT_EQ(player.ServiceTypes(), (std::vector<std::u16string>{u"Remote", u"Local", u""}));
  EXPECT_EQ(player.Calls(), std::vector<std::u16string>{u"pause"});
}

TEST_F(SimulatedMediaPlayerTest, EventsReachTheSinkAndClosingToTheControlEndsOnceItLetsGo) {
  player.Install();
  ASSERT_TRUE(player.Start());
  CComPtr<IWMPPlayer4> control = HostedControl(u"Remote");
  ASSERT_NE(control, nullptr);
  CComObject<EventSink>* sink = nullptr;
  ASSERT_EQ(CComObject<EventSink>::CreateInstance(&sink), S_OK);
  // CreateInstance returns the object with a reference count of zero, so the test takes its own
  // reference before anything else can add and drop one. The Release near the end balances it.
  sink->AddRef();
  DWORD cookie = 0;
  ASSERT_EQ(AtlAdvise(control, sink->GetUnknown(), IID_IWMPEvents, &cookie), S_OK);
  EXPECT_EQ(player.Connections(), 1u);
  Track track;
  track.title = u"Song";
  player.Play(track);
  player.Pause();
  player.Fire([](IWMPEvents& events) { events.PlayerDockedStateChange(); });
  // With a control attached, closing hides the main window but the player keeps running. It ends
  // after the sink is disconnected and the control has lost its site.
  player.CloseToControl();
  EXPECT_TRUE(player.Running());
  EXPECT_FALSE(IsWindowVisible(player.MainWindow()));
  EXPECT_EQ(sink->events, (std::vector<std::u16string>{u"PlayStateChange 3", u"PlayStateChange 2",
                                                       u"PlayerDockedStateChange", u"SwitchedToControl"}));
  EXPECT_EQ(AtlUnadvise(control, IID_IWMPEvents, cookie), S_OK);
  EXPECT_EQ(player.Connections(), 0u);
  sink->Release();
  Unhost(control);
  EXPECT_TRUE(player.WaitUntilEnded(5000));
}

TEST_F(SimulatedMediaPlayerTest, MembersFailAsToldAndACrashCutsTheControlOff) {
  player.Install();
  ASSERT_TRUE(player.Start());
  CComPtr<IWMPPlayer4> control = HostedControl(u"Remote");
  ASSERT_NE(control, nullptr);
  CComPtr<IWMPMedia> media;
  EXPECT_EQ(control->get_currentMedia(&media), S_OK);  // stopped, no track: no media
  EXPECT_EQ(media, nullptr);
  player.FailMember(u"currentMedia", E_ACCESSDENIED);
  EXPECT_EQ(control->get_currentMedia(&media), E_ACCESSDENIED);
  // The crash is set to happen during the next call to this member, so that call reports a failed
  // call. Later calls find no server at all and get a different error.
  player.CrashInside(u"controls");
  CComPtr<IWMPControls> controls;
  EXPECT_EQ(control->get_controls(&controls), HRESULT_FROM_WIN32(RPC_S_CALL_FAILED));
  EXPECT_TRUE(player.WaitUntilEnded(5000));
  EXPECT_EQ(control->get_controls(&controls), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
  Unhost(control);
}

}  // namespace
