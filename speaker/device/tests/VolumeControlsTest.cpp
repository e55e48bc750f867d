/*
 * Runs VolumeControls against emulated audio devices on both of its paths, selected by the global
 * g_bVista: the mixer API before Vista, and on Vista the endpoint volume plus a walk over the
 * device's parts. Levels pass through the controls as 0 to 65535 and reach the sink as 0 to 55,
 * where RecordingSink keeps the latest under a lock. Mixer changes come back as a window message,
 * so the test that follows them runs the controls inside PanelThread, which owns the window and
 * its message loop. The control selectors are globals too: making a VolumeControls resets them,
 * and opening the speaker's mixer replaces them with its control ids.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioEndpoints.h"
#include "platform/audio/MixerDevices.h"
#include "platform/audio/SpeakerAudio.h"
#include "platform/com/ComObjects.h"
#include "platform/machine/TestMachine.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/device/VolumeControls.h"
#include "win/text.h"
#include "win/user.h"

namespace {

using platform::AudioControl;
using platform::AudioEndpoints;
using platform::AudioPart;
using platform::MixerDevices;
using platform::SpeakerAudio;
using Kind = AudioControl::Kind;

// The panel's side as the controls call it.
class RecordingSink : public VolumeControlsSink {
 public:
  // -1 marks a level that was never reported. The mute state is an int for the same reason: 0 and
  // 1 are reports, -1 is none.
  struct Levels {
    int volume = -1, bass = -1, treble = -1, muted = -1;
    bool operator==(const Levels&) const = default;
  };
  void OnVolumeLevelChanged(int level) override { Note([&] { levels_.volume = level; }); }
  void OnBassLevelChanged(int level) override { Note([&] { levels_.bass = level; }); }
  void OnTrebleLevelChanged(int level) override { Note([&] { levels_.treble = level; }); }
  void OnMuteChanged(bool muted) override {
    Note([&] {
      levels_.muted = muted ? 1 : 0;
      ++refreshes_;
    });
  }
  // Returns a copy made under the lock, because the panel's thread may be writing while the test
  // thread reads.
  Levels Last() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return levels_;
  }
  int Refreshes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return refreshes_;
  }
  // Waits (real time) until a refresh leaves these levels.
  bool WaitFor(const Levels& wanted) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate is checked before the first wait, so a change that arrived earlier is not
    // missed, and again after each wake-up. All four levels must match, so a refresh that is only
    // partly delivered normally keeps the wait going. After 10 seconds without a match the result
    // is false.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return levels_ == wanted; });
  }

 private:
  // Runs the change under the lock and wakes waiters after releasing it, so a woken thread can
  // take the mutex at once. The change must not call Last, which would lock the same non-recursive
  // mutex again.
  template <class F>
  void Note(F change) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      change();
    }
    changed_.notify_all();
  }
  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Levels levels_;
  int refreshes_ = 0;
};

// The panel's window on a user-interface thread of its own: it pumps messages, hands the mixer's
// change message to the controls and runs given work on its thread.
class PanelThread {
 public:
  // Starts the thread and blocks until the window and its controls exist, so Run can be used as
  // soon as the constructor returns. The thread keeps a reference to the sink, which therefore has
  // to outlive this object.
  explicit PanelThread(RecordingSink& sink) {
    std::promise<HWND> made;
    thread_ = std::thread([this, &sink, &made] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof windowClass;
      windowClass.lpfnWndProc = &PanelThread::Procedure;
      windowClass.lpszClassName = u"VolumePanel";
      RegisterClassExW(&windowClass);
      HWND window = CreateWindowExW(0, u"VolumePanel", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      // Lives on the thread's own stack, so the controls are made, used and destroyed on the
      // thread that owns the window.
      VolumeControls controls(window, sink);
      // Has to come before the promise is fulfilled: Procedure finds the controls through this
      // pointer, and the first Run may arrive right after. Messages sent while the window is being
      // created still see null here, and they go to DefWindowProcW, which does not need it.
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&controls));
      made.set_value(window);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    });
    window_ = made.get_future().get();
  }
  // A window can be destroyed only by the thread that created it, and PostQuitMessage ends the
  // loop of the calling thread, so both go through Run. The join then waits for the loop to end
  // and the controls to be destroyed.
  ~PanelThread() {
    Run([this](VolumeControls&) {
      DestroyWindow(window_);
      PostQuitMessage(0);
    });
    thread_.join();
  }
  // Runs work with the controls on the panel's thread and returns when it is done.
  void Run(const std::function<void(VolumeControls&)>& work) {
    // SendMessageW returns only after Procedure has handled the message, so passing the address of
    // the caller's function object is enough. With a posted message the object could be gone
    // before it is run.
    SendMessageW(window_, kRunWork, 0, reinterpret_cast<LPARAM>(&work));
  }

 private:
  static constexpr UINT kRunWork = WM_APP + 1;
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* controls = reinterpret_cast<VolumeControls*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
      case kRunWork:
        (*reinterpret_cast<const std::function<void(VolumeControls&)>*>(lParam))(*controls);
        return 0;
      // The mixer sends this to the window given at opening, with the mixer handle in wParam and
      // the control's id in lParam.
      case MM_MIXM_CONTROL_CHANGE:
        return controls->OnMixerControlChange(wParam, lParam);
      default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
  }
  std::thread thread_;
  HWND window_ = nullptr;
};

class VolumeControlsTest : public ::testing::Test {
 protected:
  // The flag is global and outlives a test, so it is reset on both sides of each one.
  void SetUp() override { g_bVista = false; }
  void TearDown() override { g_bVista = false; }
  MixerDevices& mixers() { return m->Get<MixerDevices>(); }
  SpeakerAudio& speaker() { return m->Get<SpeakerAudio>(); }
  AudioEndpoints& endpoints() { return m->Get<AudioEndpoints>(); }
  // Counts the COM objects not yet released; the Vista tests expect 0 after closing.
  int Live() { return m->Get<platform::ComObjects>().Live(); }
  // The debugger output from `from` on, joined.
  std::u16string TraceSince(std::size_t from) {
    // `from` is the number of output entries seen before the step under test, so text from earlier
    // steps stays out.
    std::u16string text;
    const auto output = m->DebugOutput();
    for (std::size_t i = from; i < output.size(); ++i) text += output[i];
    return text;
  }

  platform::TestMachine m;
  RecordingSink sink;
};

// Before Vista.

MixerDevices::Line Line(DWORD lineId, DWORD type, std::vector<MixerDevices::Control> controls) {
  return {lineId, type, u"Line", std::move(controls)};
}

TEST_F(VolumeControlsTest, TheSpeakersMixerNamesTheSelectors) {
  auto volume = AudioControl::MakeVolume(1.0f);
  auto bass = AudioControl::MakeTone(Kind::Bass, 12.0f);
  auto treble = AudioControl::MakeTone(Kind::Treble, -12.0f);
  auto mute = AudioControl::MakeMute(true);
  auto waveIn = AudioControl::MakeVolume(0.0f);
  auto other = AudioControl::MakeVolume(0.5f);
  // Added first and with a speakers line of its own, so taking the first suitable mixer instead of
  // going by the name would pick control 5.
  const int card = mixers().Add({u"Other Card", {Line(0xFFFF0000, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
                                                      {{5, MIXERCONTROL_CONTROLTYPE_VOLUME, other, u"Master"}})}});
  // The wave-in line comes first here, so the destination has to be found by its component type
  // and not by its position.
  const int speakerMixer = mixers().Add(
      {u"Sonavel",
       {Line(0xFFFF0000, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, {{20, MIXERCONTROL_CONTROLTYPE_VOLUME, waveIn, u"In"}}),
        Line(0xFFFF0001, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
             {{6, MIXERCONTROL_CONTROLTYPE_MUTE, mute, u"Mute"},
              {7, MIXERCONTROL_CONTROLTYPE_VOLUME, volume, u"Volume"},
              {8, MIXERCONTROL_CONTROLTYPE_BASS, bass, u"Bass"},
              {9, MIXERCONTROL_CONTROLTYPE_TREBLE, treble, u"Treble"}})}});

  VolumeControls controls(nullptr, sink);
  EXPECT_EQ(controls.OpenVolumeControls(), 1);
  EXPECT_EQ((std::vector<WORD>{g_wVolumeControl, g_wBassControl, g_wTrebleControl}), (std::vector<WORD>{7, 8, 9}));
  EXPECT_EQ(mixers().OpenHandles(speakerMixer), 1);
  EXPECT_EQ(mixers().OpenHandles(card), 0);
  // Volume 1.0 and bass at +12 dB are the tops of their ranges and give 55, treble at -12 dB is
  // the bottom and gives 0, and the mute reads 1.
  EXPECT_EQ(sink.Last(), (RecordingSink::Levels{55, 55, 0, 1}));
  // Selector 0 answers with the mute state, although the mute control's own id is 6.
  EXPECT_EQ(controls.GetControlLevel(0), 1u);
  EXPECT_EQ(controls.GetControlLevel(20), 0u);  // the wave-in line's control, read only by id
  controls.CloseVolumeControls();
  EXPECT_EQ(mixers().OpenHandles(speakerMixer), 0);
  // Made again, the controls start from 1, 2 and 3.
  VolumeControls again(nullptr, sink);
  // The constructor alone does this, before any opening, and it replaces the 7, 8 and 9 that the
  // first object had stored.
  EXPECT_EQ((std::vector<WORD>{g_wVolumeControl, g_wBassControl, g_wTrebleControl}), (std::vector<WORD>{1, 2, 3}));
}

TEST_F(VolumeControlsTest, WithoutTheSpeakersMixerTheOtherCardIsLeftAlone) {
  auto other = AudioControl::MakeVolume(0.5f);
  // Holding the product name inside a longer one is not enough for a mixer, unlike for a Vista
  // endpoint. The control has id 1, the starting volume selector, so a set that reached this card
  // would change it.
  const int card = mixers().Add({u"Sonavel Card", {Line(0xFFFF0000, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
                                                        {{1, MIXERCONTROL_CONTROLTYPE_VOLUME, other, u"Master"}})}});
  VolumeControls controls(nullptr, sink);
  // Opening reports 1 even though no mixer was taken; the zero levels and the handle count show
  // that nothing is connected.
  EXPECT_EQ(controls.OpenVolumeControls(), 1);
  EXPECT_EQ(mixers().OpenHandles(card), 0);
  EXPECT_EQ(sink.Last(), (RecordingSink::Levels{0, 0, 0, 0}));
  controls.SetControlLevel(0, g_wVolumeControl);
  EXPECT_EQ(other->Level(), 0.5f);
}

TEST_F(VolumeControlsTest, EachFailingMixerCallLeavesItsTraceAndTheSelectors) {
  struct Case {
    const char* function;
    int lineControls;
    std::u16string trace;
    // Handles open after the attempt. A failure past mixerOpen leaves the mixer open, so the count
    // is 1 and CloseVolumeControls still has to bring it to 0.
    int handles;
  } cases[] = {
      {"mixerOpen", 4, u"", 0},
      {"mixerGetLineInfoW", 4, u"Error #1 calling mixerGetLineInfo()\n", 1},
      {"mixerGetLineControlsW", 4, u"Error #1 calling mixerGetLineControls()\n", 1},
      {nullptr, 30, u"Error #11 calling mixerGetLineControls()\n", 1},  // more than 25: a count the line refuses
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function != nullptr ? c.function : "30 controls");
    // A fresh machine for each case, so mixers and debugger text from the previous one cannot mix
    // in.
    platform::TestMachine local;
    std::vector<MixerDevices::Control> controls;
    // Ids start at 10, so a selector taken from this line would differ from the 1, 2 and 3
    // expected below.
    for (int i = 0; i < c.lineControls; ++i)
      controls.push_back({static_cast<DWORD>(10 + i), MIXERCONTROL_CONTROLTYPE_VOLUME, AudioControl::MakeVolume(), u"V"});
    auto& devices = local->Get<MixerDevices>();
    const int token = devices.Add({u"Sonavel", {Line(0xFFFF0000, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, controls)}});
    if (c.function != nullptr) devices.FailNext(c.function, MMSYSERR_ERROR);
    VolumeControls volume(nullptr, sink);
    EXPECT_EQ(volume.OpenVolumeControls(), 1);
    EXPECT_EQ(local->DebugText(), c.trace);
    EXPECT_EQ((std::vector<WORD>{g_wVolumeControl, g_wBassControl, g_wTrebleControl}), (std::vector<WORD>{1, 2, 3}));
    EXPECT_EQ(devices.OpenHandles(token), c.handles);
    volume.CloseVolumeControls();
    EXPECT_EQ(devices.OpenHandles(token), 0);
  }
}

TEST_F(VolumeControlsTest, AFailedReadGivesZeroNotTheLastValueRead) {
  speaker().Plug();
  speaker().Bass().SetLevel(12.0f);
  VolumeControls controls(nullptr, sink);
  controls.OpenVolumeControls();
  // Makes sure the read before the failing one gave a nonzero value; otherwise the 0 below could
  // be a leftover and prove nothing.
  ASSERT_EQ(controls.GetControlLevel(g_wBassControl), 65535u);
  mixers().FailNext("mixerGetControlDetailsW", MMSYSERR_ERROR);
  EXPECT_EQ(controls.GetControlLevel(g_wVolumeControl), 0u);
}

TEST_F(VolumeControlsTest, ChangesReachThePanelThroughTheMixersMessage) {
  speaker().Plug();
  speaker().Volume().SetLevel(0.0f);
  PanelThread panel(sink);
  panel.Run([](VolumeControls& controls) { EXPECT_EQ(controls.OpenVolumeControls(), 1); });
  // The opening refreshes the sink before Run returns, so no wait is needed here, unlike for the
  // changes below that arrive as messages.
  EXPECT_EQ(sink.Last(), (RecordingSink::Levels{0, 28, 28, 0}));

  // The mixer shows 0 dB as 32768 of 65535, which the panel shows as 28 of 55. A set from the panel
  // comes back through the change message.
  panel.Run([](VolumeControls& controls) { controls.SetControlLevel(32768, g_wVolumeControl); });
  EXPECT_TRUE(sink.WaitFor({28, 28, 28, 0}));
  // The tolerance covers the trip through whole steps: 32768 / 65535 is slightly more than 0.5.
  EXPECT_NEAR(speaker().Volume().Level(), 0.5f, 1e-4);
  // The user changes the treble and mutes elsewhere.
  speaker().Treble().SetLevel(12.0f);
  EXPECT_TRUE(sink.WaitFor({28, 28, 55, 0}));
  speaker().Mute().SetLevel(1.0f);
  EXPECT_TRUE(sink.WaitFor({28, 28, 55, 1}));

  // Unplugged, the mixer answers nothing and every level reads 0; closed and opened again after a
  // new arrival, the panel follows again.
  speaker().Unplug();
  // The controls are still open on a mixer that has gone, and closing them in that state must work
  // so that they can be opened again.
  panel.Run([](VolumeControls& controls) {
    EXPECT_EQ(controls.GetControlLevel(g_wVolumeControl), 0u);
    controls.CloseVolumeControls();
  });
  speaker().Plug();
  panel.Run([](VolumeControls& controls) { EXPECT_EQ(controls.OpenVolumeControls(), 1); });
  EXPECT_EQ(sink.Last(), (RecordingSink::Levels{28, 28, 55, 1}));
  // A single handle shows that the one from before the unplug was closed.
  EXPECT_EQ(mixers().OpenHandles(speaker().MixerToken()), 1);
  speaker().Bass().SetLevel(-12.0f);
  EXPECT_TRUE(sink.WaitFor({28, 0, 55, 1}));
}

// Vista.

class VistaVolumeControlsTest : public VolumeControlsTest {
 protected:
  // Replaces the base setup, which would clear the flag. The version is set before COM is started
  // and before any test makes its controls.
  void SetUp() override {
    m->SetVersion(platform::WindowsVersion::Vista);
    g_bVista = true;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    g_bVista = false;
  }
};

// The name has to contain the whole product name in the same case, and the first active match is
// taken. Without a match Open returns 0.
TEST_F(VistaVolumeControlsTest, TheEndpointIsTheFirstActiveOneWhoseNameHoldsTheProductName) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::u16string, DWORD>> endpoints;
    int expected;  // Open's result
    int chosen;    // index of the endpoint whose volume is held, -1 for none
  } cases[] = {
      {"inside a longer text", {{u"Realtek Out", DEVICE_STATE_ACTIVE}, {u"USB Sonavel Speakers", DEVICE_STATE_ACTIVE}}, 1, 1},
      {"only the first six letters", {{u"Speakers (Sonave)", DEVICE_STATE_ACTIVE}}, 0, -1},
      {"other case", {{u"Speakers (SONAVEL)", DEVICE_STATE_ACTIVE}}, 0, -1},
      {"first of two", {{u"Sonavel A", DEVICE_STATE_ACTIVE}, {u"Sonavel B", DEVICE_STATE_ACTIVE}}, 1, 0},
      {"inactive skipped", {{u"Sonavel A", DEVICE_STATE_UNPLUGGED}, {u"Sonavel B", DEVICE_STATE_ACTIVE}}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::TestMachine local;
    local->SetVersion(platform::WindowsVersion::Vista);
    // S_OK, where a second CoInitialize on the same thread would normally give S_FALSE, shows that
    // the local machine keeps its own COM state. It therefore needs its own CoUninitialize at the
    // end of the loop.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    std::vector<std::shared_ptr<AudioControl>> volumes;
    for (std::size_t i = 0; i < c.endpoints.size(); ++i) {
      // Each endpoint gets a different volume, 0.25 for the first and 0.5 for the second, so the
      // level read back tells which one was chosen.
      volumes.push_back(AudioControl::MakeVolume(0.25f * static_cast<float>(i + 1)));
      auto connector = std::make_shared<AudioPart>(AudioPart{u"Out", {}, {}});
      local->Get<AudioEndpoints>().Add({c.endpoints[i].first, c.endpoints[i].second, eRender, volumes.back(), connector});
    }
    VolumeControls controls(nullptr, sink);
    EXPECT_EQ(controls.OpenVolumeControls(), c.expected);
    EXPECT_EQ(controls.HasEndpointVolume(), c.chosen >= 0);
    if (c.chosen >= 0) {
      EXPECT_EQ(controls.ReadMasterVolume(), volumes[c.chosen]->Level());
    }
    controls.CloseVolumeControls();
    EXPECT_EQ(local->Get<platform::ComObjects>().Live(), 0);
    CoUninitialize();
  }
}

TEST_F(VistaVolumeControlsTest, EachFailureOfTheOpeningAndTheWalkGivesItsCodeAndTrace) {
  const std::u16string walk = u"Couldn't walk the tree: hr = 0x80004005\n";
  // Added once for each level the failure passes on its way back out of the walk: two of these
  // before the final line mean that it happened two parts deep.
  const std::u16string up = u"Couldn't walk tree on part #0 (0-based) of 1 (1-based hr = 0x80004005\n";
  struct Case {
    const char* method;
    HRESULT failure;
    // Calls that succeed before the failing one. With 2, the third part asked for its treble
    // fails, which places the failure deeper in the walk.
    int skip;
    // Open's result: 0 when the search for the endpoint fails, a different number for each step
    // towards the first part, 1919 for failures inside the walk, and 1 for success.
    int expected;
    // Only the end is compared, since parts visited before the failure write lines of their own.
    std::u16string traceEnd;
  } cases[] = {
      {"IMMDeviceEnumerator::EnumAudioEndpoints", E_FAIL, 0, 0, u""},
      {"IMMDeviceCollection::GetCount", E_FAIL, 0, 0, u""},
      {"IMMDevice::Activate(IDeviceTopology)", E_FAIL, 0, 1875, u"Couldn't get device topology object: hr = 0x80004005\n"},
      {"IDeviceTopology::GetConnector", E_FAIL, 0, 1886, u"Couldn't get the connector on the endpoint: hr = 0x80004005\n"},
      {"IConnector::GetConnectedTo", E_FAIL, 0, 1899, u"Couldn't get the connector on the device: hr = 0x80004005\n"},
      {"IPart::QueryInterface", E_FAIL, 0, 1910, u"Couldn't get the part: hr = 0x80004005\n"},
      {"IPart::GetName", E_FAIL, 0, 1919, u"Could not get part name: hr = 0x80004005" + walk},
      {"IPart::Activate(IAudioVolumeLevel)", E_FAIL, 0, 1919,
       u"Unexpected failure trying to activate IAudioVolumeLevel: hr = 0x80004005" + walk},
      {"IPart::Activate(IAudioTreble)", E_FAIL, 2, 1919,
       u"Part name: Tone\nUnexpected failure trying to activate IAudioVolumeLevel: hr = 0x80004005" + up + up + walk},
      {"IPart::Activate(IAudioTreble)", E_NOINTERFACE, 0, 1, u"Part name: Volume\nNo incoming parts at this part\n"},
      {"IPart::Activate(IAudioMute)", E_FAIL, 0, 1919,
       u"Unexpected failure trying to activate IAudioMute: hr = 0x80004005" + walk},
      {"IPart::EnumPartsIncoming", E_FAIL, 0, 1919, u"Couldn't enum incoming parts: hr = 0x80004005\n" + walk},
      {"IPartsList::GetCount", E_FAIL, 0, 1919, u"Couldn't get count of incoming parts: hr = 0x80004005\n" + walk},
      {"IPartsList::GetPart", E_FAIL, 1, 1919,
       u"Couldn't get part #0 (0-based) of 1 (1-based hr = 0x80004005\n" + up + walk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    speaker().Plug();
    endpoints().FailCall(c.method, c.failure, c.skip);
    const std::size_t before = m->DebugOutput().size();
    {
      VolumeControls controls(nullptr, sink);
      EXPECT_EQ(controls.OpenVolumeControls(), c.expected);
      const std::u16string trace = TraceSince(before);
      EXPECT_TRUE(trace.ends_with(c.traceEnd)) << platform::WideToUtf8(trace);
      // A passing E_NOINTERFACE leaves the rest of the walk to find the treble.
      if (c.failure == E_NOINTERFACE) {
        // E_NOINTERFACE just means that this part carries no such control, so the walk goes on and
        // the result is 1, while E_FAIL ends it.
        EXPECT_TRUE(controls.HasTreble());
      }
    }
    // CloseVolumeControls was not called, so this shows that the destructor releases what is held,
    // including after a walk that stopped halfway.
    EXPECT_EQ(Live(), 0);
    speaker().Unplug();
  }
}

TEST_F(VistaVolumeControlsTest, TheLastPartInWalkOrderWinsAndAnythingHeldIsReleasedOnClose) {
  auto near = AudioControl::MakeTone(Kind::Treble, -12.0f);
  auto far = AudioControl::MakeTone(Kind::Treble, 12.0f);
  // The chain is built from its far end because a part is made with its incoming parts. The walk
  // runs from the connector to Near and then to this one.
  auto farthest = std::make_shared<AudioPart>(AudioPart{u"", {far}, {}});
  auto first = std::make_shared<AudioPart>(AudioPart{u"Near", {near}, {farthest}});
  auto connector = std::make_shared<AudioPart>(AudioPart{u"Out", {}, {first}});
  endpoints().Add({u"Sonavel", DEVICE_STATE_ACTIVE, eRender, AudioControl::MakeVolume(), connector});
  VolumeControls controls(nullptr, sink);
  ASSERT_EQ(controls.OpenVolumeControls(), 1);
  EXPECT_TRUE(m->DebugText().ends_with(u"Part name: (Unnamed)\nNo incoming parts at this part\n"));
  // 65535 is the +12 dB treble of the farthest part; the nearer one at -12 dB would read 0.
  EXPECT_EQ(controls.GetControlLevel(g_wTrebleControl), 65535u);
  EXPECT_FALSE(controls.HasBass());
  EXPECT_EQ(controls.GetControlLevel(g_wBassControl), 0u);
  // Two and not three: the nearer treble was released when the later one took its place.
  EXPECT_EQ(Live(), 2);  // the endpoint volume and the treble
  controls.CloseVolumeControls();
  EXPECT_EQ(Live(), 0);
}

TEST_F(VistaVolumeControlsTest, ARemovedEndpointReadsZeroAndTheTickSeesWhatIsHeld) {
  speaker().Plug();
  speaker().Mute().SetLevel(1.0f);
  VolumeControls controls(nullptr, sink);
  ASSERT_EQ(controls.OpenVolumeControls(), 1);
  EXPECT_TRUE(controls.HasEndpointVolume() && controls.HasBass() && controls.HasTreble() && controls.HasMute());
  // The refresh reads no mute on Vista: the tick does.
  EXPECT_EQ(sink.Last(), (RecordingSink::Levels{27, 27, 27, 0}));
  EXPECT_EQ(controls.ReadMute(), true);
  const auto bass = controls.ReadBass();
  ASSERT_TRUE(bass);
  // The bass sits at 0 dB in a range of -12 to 12, so its share is (0 + 12) / 24.
  EXPECT_EQ(VolumeControls::ToneShare(*bass), 0.5f);
  speaker().Unplug();
  // The objects are still held after the endpoint has gone, but their calls fail, and a failed
  // read counts as 0.
  EXPECT_EQ(controls.GetControlLevel(g_wVolumeControl), 0u);
  EXPECT_EQ(controls.GetControlLevel(g_wBassControl), 0u);
  EXPECT_FALSE(controls.ReadMute());
  controls.CloseVolumeControls();
  EXPECT_EQ(Live(), 0);
}

TEST_F(VistaVolumeControlsTest, AnUnusableRangeReadsZeroAndSetsNothing) {
  struct Case {
    const char* what;
    AudioControl::Range range;
  } cases[] = {
      {"empty span", {3.0f, 3.0f, 1.0f}},
      {"reversed span", {12.0f, -12.0f, 1.0f}},
      {"zero step", {-12.0f, 12.0f, 0.0f}},
      {"negative step", {-12.0f, 12.0f, -1.0f}},
      {"infinite span", {-3.0e38f, 3.0e38f, 1.0f}},
      {"step not a number", {-12.0f, 12.0f, NAN}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The level starts at the minimum, so the set to 65535 below would show at once if it had any
    // effect.
    auto bass = std::make_shared<AudioControl>(Kind::Bass, c.range, c.range.minimum);
    auto connector = std::make_shared<AudioPart>(AudioPart{u"Tone", {bass}, {}});
    // No endpoint volume is given, so the bass is the only control that can be found.
    const int token = endpoints().Add({u"Sonavel", DEVICE_STATE_ACTIVE, eRender, nullptr, connector});
    VolumeControls controls(nullptr, sink);
    // An unusable range does not make the opening fail; it only shows when the control is read or
    // set.
    ASSERT_EQ(controls.OpenVolumeControls(), 1);
    EXPECT_EQ(controls.GetControlLevel(g_wBassControl), 0u);
    controls.SetControlLevel(65535, g_wBassControl);
    EXPECT_EQ(bass->Level(), c.range.minimum);
    controls.CloseVolumeControls();
    // Removed so that the next case's endpoint is the first one that matches.
    endpoints().Remove(token);
  }
  // A level that is not a number gives no share at all, while one outside the range is clamped:
  // (20 + 12) / 24 is about 1.33 and becomes 1.
  EXPECT_FALSE(VolumeControls::ToneShare({NAN, -12.0f, 12.0f, 1.0f}));
  EXPECT_EQ(VolumeControls::ToneShare({20.0f, -12.0f, 12.0f, 1.0f}), 1.0f);
}

TEST_F(VistaVolumeControlsTest, WithoutCoInitializeOrCoreAudioNothingIsHeld) {
  speaker().Plug();
  // Undoes the fixture's CoInitialize for the first half. It is called again below, so the
  // CoUninitialize in TearDown still has its partner.
  CoUninitialize();
  {
    VolumeControls controls(nullptr, sink);
    EXPECT_EQ(controls.OpenVolumeControls(), 1);
    EXPECT_FALSE(controls.HasEndpointVolume() || controls.HasBass() || controls.HasTreble() || controls.HasMute());
    // Zeros and not -1: the sink is refreshed even when no control was found.
    EXPECT_EQ(sink.Last(), (RecordingSink::Levels{0, 0, 0, 0}));
  }
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  // While it exists this machine stands in for the fixture's, so it needs a CoInitialize and
  // CoUninitialize pair of its own.
  platform::TestMachine xp;  // an XP machine serves no enumerator
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  xp->Get<SpeakerAudio>().Plug();
  {
    VolumeControls controls(nullptr, sink);
    EXPECT_EQ(controls.OpenVolumeControls(), 1);
    EXPECT_FALSE(controls.HasEndpointVolume());
  }
  EXPECT_EQ(xp->Get<platform::ComObjects>().Live(), 0);
  CoUninitialize();
}

}  // namespace
