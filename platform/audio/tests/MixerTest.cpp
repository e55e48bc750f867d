/*
 * Tests the mixer calls against two plugged mixers, another card as device 0 and the speaker as
 * device 1. Helpers open a handle with the fixture's window as its callback, read and write
 * controls by id, and drain the change messages waiting for that window. AudioControl objects sit
 * behind the mixer values, so a write through the mixer shows in Level(), and a SetLevel shows in
 * the mixer and as a message.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/MixerDevices.h"
#include "platform/audio/SpeakerAudio.h"
#include "platform/machine/TestMachine.h"
#include "win/user.h"

namespace {

using platform::AudioControl;
using platform::MixerDevices;
using platform::SpeakerAudio;

// The object passed is an HMIXER handle, and the line is looked up by its component type.
constexpr DWORD kGetHandle = MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE;

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"MixerTest";
    RegisterClassExW(&windowClass);
    // Receives the change messages; the tests dispatch none, so they wait in the queue until
    // Changes takes them out.
    window = CreateWindowExW(0, u"MixerTest", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Another card first, so the speaker's mixer is device 1.
    otherVolume = AudioControl::MakeVolume(0.25f);
    otherCard = devices().Add({u"Other Card", {{0xFFFF0000, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, u"Master",
                                                {{9, MIXERCONTROL_CONTROLTYPE_VOLUME, otherVolume, u"Master"}}}}});
    speaker().Plug();
  }
  MixerDevices& devices() { return m->Get<MixerDevices>(); }
  SpeakerAudio& speaker() { return m->Get<SpeakerAudio>(); }
  HMIXER Open(UINT id) {
    HMIXER mixer = nullptr;
    EXPECT_EQ(mixerOpen(&mixer, id, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    return mixer;
  }
  static MMRESULT Read(HMIXER mixer, DWORD id, DWORD& value) {
    // The detail starts at zero, so a failed call that writes nothing leaves `value` at 0.
    MIXERCONTROLDETAILS_UNSIGNED detail{};
    MIXERCONTROLDETAILS details{sizeof details, id, 1, {}, sizeof detail, &detail};
    const MMRESULT result =
        mixerGetControlDetailsW(reinterpret_cast<HMIXEROBJ>(mixer), &details, MIXER_OBJECTF_HMIXER);
    value = detail.dwValue;
    return result;
  }
  static MMRESULT Write(HMIXER mixer, DWORD id, DWORD value) {
    MIXERCONTROLDETAILS_UNSIGNED detail{value};
    MIXERCONTROLDETAILS details{sizeof details, id, 1, {}, sizeof detail, &detail};
    return mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details, MIXER_OBJECTF_HMIXER);
  }
  // The change messages waiting for the window: (handle, control id).
  std::vector<std::pair<WPARAM, LPARAM>> Changes() {
    // Each call empties the queue of these messages, so a later call returns only what changed
    // since.
    std::vector<std::pair<WPARAM, LPARAM>> changes;
    MSG msg;
    while (PeekMessageW(&msg, window, MM_MIXM_CONTROL_CHANGE, MM_MIXM_CONTROL_CHANGE, PM_REMOVE))
      changes.emplace_back(msg.wParam, msg.lParam);
    return changes;
  }

  platform::TestMachine m;
  HWND window = nullptr;
  std::shared_ptr<AudioControl> otherVolume;
  int otherCard = 0;
};

TEST_F(MixerTest, TheSpeakersMixerShowsItsLineAndControls) {
  ASSERT_EQ(mixerGetNumDevs(), 2u);
  MIXERCAPSW caps{};
  ASSERT_EQ(mixerGetDevCapsW(1, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_EQ(std::u16string(caps.szPname), u"Sonavel");
  // Two devices make 0 and 1 the valid ids, so 2 is the first bad one.
  EXPECT_EQ(mixerGetDevCapsW(2, &caps, sizeof caps), MMSYSERR_BADDEVICEID);

  HMIXER mixer = Open(1);
  MIXERLINEW line{};
  line.cbStruct = sizeof line;
  line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
  ASSERT_EQ(mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(mixer), &line, kGetHandle), MMSYSERR_NOERROR);
  EXPECT_EQ(line.dwLineID, SpeakerAudio::kSpeakersLineId);
  ASSERT_EQ(line.cControls, 4u);
  line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
  EXPECT_EQ(mixerGetLineInfoW(reinterpret_cast<HMIXEROBJ>(mixer), &line, kGetHandle), MIXERR_INVALLINE);

  // One slot more than the line has controls, so the count of 5 tried below still fits the array.
  MIXERCONTROLW controls[5]{};
  MIXERLINECONTROLSW query{sizeof query, SpeakerAudio::kSpeakersLineId, {}, 4, sizeof(MIXERCONTROLW), controls};
  const auto object = reinterpret_cast<HMIXEROBJ>(mixer);
  ASSERT_EQ(mixerGetLineControlsW(object, &query, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL), MMSYSERR_NOERROR);
  const std::pair<DWORD, DWORD> expected[] = {{SpeakerAudio::kVolumeId, MIXERCONTROL_CONTROLTYPE_VOLUME},
                                              {SpeakerAudio::kMuteId, MIXERCONTROL_CONTROLTYPE_MUTE},
                                              {SpeakerAudio::kBassId, MIXERCONTROL_CONTROLTYPE_BASS},
                                              {SpeakerAudio::kTrebleId, MIXERCONTROL_CONTROLTYPE_TREBLE}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(controls[i].dwControlID, expected[i].first);
    EXPECT_EQ(controls[i].dwControlType, expected[i].second);
  }
  EXPECT_EQ(controls[1].Bounds.dwMaximum, 1u);
  EXPECT_EQ(controls[0].Bounds.dwMaximum, 0xFFFFu);
  // The count must equal the line's 4 controls: fewer, more and none are refused.
  // MIXER_GETLINECONTROLSF_ALL is 0, so leaving it out asks for the same thing.
  for (DWORD count : {3u, 5u, 0u}) {
    query.cControls = count;
    EXPECT_EQ(mixerGetLineControlsW(object, &query, MIXER_OBJECTF_HMIXER), MMSYSERR_INVALPARAM) << count;
  }
  query.cControls = 4;
  query.dwLineID = 0xFFFF0001;
  EXPECT_EQ(mixerGetLineControlsW(object, &query, MIXER_OBJECTF_HMIXER), MIXERR_INVALLINE);
  EXPECT_EQ(mixerClose(mixer), MMSYSERR_NOERROR);
}

TEST_F(MixerTest, ValuesAreClampedAndEveryChangeReachesEachOpenHandlesWindow) {
  HMIXER speakerMixer = Open(1);
  HMIXER otherMixer = Open(0);
  DWORD value = 0;
  // 70000 is above 65535, so it is cut to 0xFFFF, which stands for 12, the top of the tone range.
  EXPECT_EQ(Write(speakerMixer, SpeakerAudio::kBassId, 70000), MMSYSERR_NOERROR);
  ASSERT_EQ(Read(speakerMixer, SpeakerAudio::kBassId, value), MMSYSERR_NOERROR);
  EXPECT_EQ(value, 0xFFFFu);
  EXPECT_FLOAT_EQ(speaker().Bass().Level(), 12.0f);
  // Mute has a maximum of 1, so 5 becomes 1.
  EXPECT_EQ(Write(speakerMixer, SpeakerAudio::kMuteId, 5), MMSYSERR_NOERROR);
  EXPECT_EQ(speaker().Mute().Level(), 1.0f);
  // Control 9 exists on the other card, but ids are looked up within the handle's own mixer.
  EXPECT_EQ(Read(speakerMixer, 9, value), MIXERR_INVALCONTROL);

  // The user changes the volume elsewhere.
  speaker().Volume().SetLevel(1.0f);
  ASSERT_EQ(Read(speakerMixer, SpeakerAudio::kVolumeId, value), MMSYSERR_NOERROR);
  EXPECT_EQ(value, 0xFFFFu);
  const auto handle = reinterpret_cast<WPARAM>(speakerMixer);
  // Changes made through the mixer and on the control itself are reported alike, in the order they
  // happened. otherMixer shares the window but adds no message, since its card did not change.
  EXPECT_EQ(Changes(), (std::vector<std::pair<WPARAM, LPARAM>>{
                           {handle, SpeakerAudio::kBassId}, {handle, SpeakerAudio::kMuteId}, {handle, SpeakerAudio::kVolumeId}}));
  EXPECT_FLOAT_EQ(otherVolume->Level(), 0.25f);
  otherVolume->SetLevel(0.5f);
  EXPECT_EQ(Changes(), (std::vector<std::pair<WPARAM, LPARAM>>{{reinterpret_cast<WPARAM>(otherMixer), 9}}));
  mixerClose(otherMixer);
  mixerClose(speakerMixer);
}

TEST_F(MixerTest, AnUnpluggedMixerAnswersNoDriverUntilClosed) {
  HMIXER mixer = Open(1);
  speaker().Unplug();
  EXPECT_EQ(mixerGetNumDevs(), 1u);
  DWORD value = 0;
  EXPECT_EQ(Read(mixer, SpeakerAudio::kVolumeId, value), MMSYSERR_NODRIVER);
  // The control can still be set while unplugged, but the open handle no longer gets a message for
  // it.
  speaker().Volume().SetLevel(0.0f);
  EXPECT_TRUE(Changes().empty());
  // The handle stays open after the unplug and still has to be closed; only then does it become
  // invalid.
  EXPECT_EQ(mixerClose(mixer), MMSYSERR_NOERROR);
  EXPECT_EQ(mixerClose(mixer), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(Read(mixer, SpeakerAudio::kVolumeId, value), MMSYSERR_INVALHANDLE);
}

TEST_F(MixerTest, ATestMakesTheNextCallOfAFunctionFail) {
  devices().FailNext("mixerOpen", MMSYSERR_NOMEM);
  HMIXER mixer = nullptr;
  EXPECT_EQ(mixerOpen(&mixer, 1, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW), MMSYSERR_NOMEM);
  // The failed open must not leave a counted handle. Handles are counted per mixer, so the other
  // card stays at 0 below.
  EXPECT_EQ(devices().OpenHandles(speaker().MixerToken()), 0);
  mixer = Open(1);
  EXPECT_EQ(devices().OpenHandles(speaker().MixerToken()), 1);
  EXPECT_EQ(devices().OpenHandles(otherCard), 0);
  devices().FailNext("mixerGetControlDetailsW", MMSYSERR_ERROR);
  DWORD value = 0;
  EXPECT_EQ(Read(mixer, SpeakerAudio::kVolumeId, value), MMSYSERR_ERROR);
  EXPECT_EQ(Read(mixer, SpeakerAudio::kVolumeId, value), MMSYSERR_NOERROR);
  mixerClose(mixer);
}

}  // namespace
