// Display events that only the on-screen display windows know, besides the pod's messages.
#pragma once

#include "win/types.h"

namespace DisplayEvent {

enum : UINT {
  // A short now-playing message has had its 5 seconds: the track shows again.
  NowPlayingMessageExpired = 0x43A,
  ApplicationStartFailed = 0x43D,
  // Presets 1 to 4 stored, then presets 1 to 4 recalled.
  PresetStored1 = 0x43F,
  PresetStored4 = 0x442,
  PresetRecalled1 = 0x443,
  PresetRecalled4 = 0x446,
};

}  // namespace DisplayEvent
