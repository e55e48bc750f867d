// The speaker's audio function: one volume, bass, treble and mute, shown as the mixer "Sonavel"
// (a speakers line with the four controls) and as the render endpoint "Speakers (Sonavel)",
// whose device topology runs connector <- mute <- tone (bass, treble) <- volume. Plugged alone or
// together with the speaker's Kernel Streaming filter.
#pragma once

#include <memory>
#include <string_view>

#include "platform/audio/AudioControl.h"
#include "platform/audio/AudioEndpoints.h"
#include "platform/audio/HostAudioDriver.h"
#include "platform/audio/MixerDevices.h"
#include "platform/machine/Machine.h"

namespace platform {

class SpeakerAudio : public Machine::Component {
 public:
  static constexpr std::u16string_view kMixerName = u"Sonavel";
  static constexpr std::u16string_view kEndpointName = u"Speakers (Sonavel)";
  // The speakers line and its controls, as the mixer numbers them.
  static constexpr DWORD kSpeakersLineId = 0xFFFF0000;
  static constexpr DWORD kVolumeId = 1;
  static constexpr DWORD kMuteId = 2;
  static constexpr DWORD kBassId = 3;
  static constexpr DWORD kTrebleId = 4;

  explicit SpeakerAudio(Machine& machine) : machine_(machine) {}

  // Test controls.
  // The mixer goes after the mixers present, the endpoint after the endpoints present; a driver
  // also plugs the filter (KsAudioFilters::PlugSpeaker). Plugging again unplugs first.
  void Plug(std::shared_ptr<HostAudioDriver> driver = nullptr);
  void Unplug();
  bool Plugged() const { return mixer_ != 0; }
  // The four controls; they keep their values across plugging.
  AudioControl& Volume() { return *volume_; }
  AudioControl& Bass() { return *bass_; }
  AudioControl& Treble() { return *treble_; }
  AudioControl& Mute() { return *mute_; }
  // The mixer's token (MixerDevices) and the endpoint's (AudioEndpoints) while plugged.
  int MixerToken() const { return mixer_; }
  int EndpointToken() const { return endpoint_; }

 private:
  Machine& machine_;
  std::shared_ptr<AudioControl> volume_ = AudioControl::MakeVolume(0.5f);
  std::shared_ptr<AudioControl> bass_ = AudioControl::MakeTone(AudioControl::Kind::Bass);
  std::shared_ptr<AudioControl> treble_ = AudioControl::MakeTone(AudioControl::Kind::Treble);
  std::shared_ptr<AudioControl> mute_ = AudioControl::MakeMute();
  int mixer_ = 0;
  int endpoint_ = 0;
  bool withFilter_ = false;
};

}  // namespace platform
