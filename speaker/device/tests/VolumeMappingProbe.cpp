// Reads "<min> <max> <step> <op> <value>" lines (decibels as the hex bits of a float32) and
// answers each through VolumeControls on a Vista machine whose speaker endpoint has a bass control
// with that range:
//   set <level>    -> the bass control's decibels after SetControlLevel (float32 bits), then
//                     GetControlLevel of it
//   read <bits>    -> GetControlLevel with the bass control at those decibels
//   scalar <bits>  -> GetControlLevel of the volume with the endpoint volume at that scalar
// for volume_mapping_check.py to compare with its own float32 computation.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "platform/audio/AudioEndpoints.h"
#include "platform/machine/TestMachine.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/device/VolumeControls.h"

namespace {

class NoSink : public VolumeControlsSink {
 public:
  void OnVolumeLevelChanged(int) override {}
  void OnBassLevelChanged(int) override {}
  void OnTrebleLevelChanged(int) override {}
  void OnMuteChanged(bool) override {}
};

float FromBits(const std::string& hex) { return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16))); }

}  // namespace

int main() {
  platform::TestMachine machine;
  machine->SetVersion(platform::WindowsVersion::Vista);
  g_bVista = true;
  CoInitialize(nullptr);
  NoSink sink;
  std::string minimum, maximum, stepping, op, value;
  while (std::cin >> minimum >> maximum >> stepping >> op >> value) {
    using platform::AudioControl;
    const AudioControl::Range range{FromBits(minimum), FromBits(maximum), FromBits(stepping)};
    auto bass = std::make_shared<AudioControl>(AudioControl::Kind::Bass, range, range.minimum);
    auto volume = AudioControl::MakeVolume();
    auto part = std::make_shared<platform::AudioPart>(platform::AudioPart{u"Tone", {bass}, {}});
    auto& endpoints = machine->Get<platform::AudioEndpoints>();
    const int token = endpoints.Add({u"Speakers (Sonavel)", DEVICE_STATE_ACTIVE, eRender, volume, part});
    {
      VolumeControls controls(nullptr, sink);
      controls.OpenVolumeControls();
      if (op == "set") {
        controls.SetControlLevel(static_cast<DWORD>(std::stoul(value)), g_wBassControl);
        std::printf("%08x %u\n", std::bit_cast<std::uint32_t>(bass->Level()), controls.GetControlLevel(g_wBassControl));
      } else if (op == "read") {
        bass->SetLevel(FromBits(value));
        std::printf("%u\n", controls.GetControlLevel(g_wBassControl));
      } else {
        volume->SetLevel(FromBits(value));
        std::printf("%u\n", controls.GetControlLevel(g_wVolumeControl));
      }
    }
    endpoints.Remove(token);
  }
  CoUninitialize();
  return 0;
}
