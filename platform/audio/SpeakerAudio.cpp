/*
 * Presents one speaker as a mixer device, an audio endpoint and, if a driver is given, a Kernel
 * Streaming filter. The mixer and the endpoint share the same control objects, so a change made
 * through one shows in the other. Plug and Unplug work as a pair, tracked by the stored tokens.
 */
#include "platform/audio/SpeakerAudio.h"

#include "platform/audio/KsAudioFilters.h"

namespace platform {

namespace {

std::shared_ptr<AudioPart> Part(std::u16string name, std::vector<std::shared_ptr<AudioControl>> controls,
                                std::shared_ptr<AudioPart> feeding) {
  auto part = std::make_shared<AudioPart>();
  part->name = std::move(name);
  part->controls = std::move(controls);
  if (feeding) part->incoming.push_back(std::move(feeding));
  return part;
}

}  // namespace

void SpeakerAudio::Plug(std::shared_ptr<HostAudioDriver> driver) {
  // Plugging again replaces the speaker, and its mixer goes to the end of the device list: device
  // 0 of two comes back as device 1.
  Unplug();
  MixerDevices::Line speakers{kSpeakersLineId,
                              MIXERLINE_COMPONENTTYPE_DST_SPEAKERS,
                              u"Speakers",
                              {{kVolumeId, MIXERCONTROL_CONTROLTYPE_VOLUME, volume_, u"Volume"},
                               {kMuteId, MIXERCONTROL_CONTROLTYPE_MUTE, mute_, u"Mute"},
                               {kBassId, MIXERCONTROL_CONTROLTYPE_BASS, bass_, u"Bass"},
                               {kTrebleId, MIXERCONTROL_CONTROLTYPE_TREBLE, treble_, u"Treble"}}};
  mixer_ = machine_.Get<MixerDevices>().Add({std::u16string(kMixerName), {speakers}});

  // The device's own volume stage, in decibels; the endpoint volume is the user's volume.
  auto stage = std::make_shared<AudioControl>(AudioControl::Kind::Volume, AudioControl::Range{-64.0f, 0.0f, 0.5f}, 0.0f);
  // Each part lists the one that feeds it, so the signal path runs Volume, Tone, Mute, Speaker.
  auto volume = Part(u"Volume", {stage}, nullptr);
  auto tone = Part(u"Tone", {bass_, treble_}, volume);
  auto mute = Part(u"Mute", {mute_}, tone);
  endpoint_ = machine_.Get<AudioEndpoints>().Add(
      {std::u16string(kEndpointName), DEVICE_STATE_ACTIVE, eRender, volume_, Part(u"Speaker", {}, mute)});

  // Must be set before the driver is moved away.
  withFilter_ = driver != nullptr;
  if (withFilter_) machine_.Get<KsAudioFilters>().PlugSpeaker(std::move(driver));
}

void SpeakerAudio::Unplug() {
  // Mixer tokens start at 1, so 0 means nothing is plugged.
  if (mixer_ == 0) return;
  machine_.Get<MixerDevices>().Remove(mixer_);
  machine_.Get<AudioEndpoints>().Remove(endpoint_);
  mixer_ = endpoint_ = 0;
  if (withFilter_) machine_.Get<KsAudioFilters>().UnplugSpeaker();
  withFilter_ = false;
}

}  // namespace platform
