/*
 * Holds the follow-up steps of an output switch, made through virtual setters so that each derived
 * class sends them its own way.
 */
#include "speaker/device/StravikComObject.h"

namespace {
constexpr int kHeadphoneLowvaneLevel = 35;
constexpr int kHeadphoneLowvaneSize = 0;
constexpr int kHeadphoneInputGain = -6;
constexpr int kSpeakerInputGain = -3;
}  // namespace

bool StravikComObject::RunHeadphoneChain() {
  bool ok = LowvaneFrontOn();
  // The call stands left of && so that an earlier failure cannot skip it.
  ok = SetLowvaneFrontLevel(kHeadphoneLowvaneLevel) && ok;
  ok = SetLowvaneSize(kHeadphoneLowvaneSize) && ok;
  ok = SetInputGain(kHeadphoneInputGain) && ok;
  return ok;
}

bool StravikComObject::RunSpeakerChain() {
  bool ok = LowvaneFrontOff();
  ok = SetInputGain(kSpeakerInputGain) && ok;
  return ok;
}
