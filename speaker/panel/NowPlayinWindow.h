// The now-playing window across the top of the work area: the active player's track and the
// pod's short messages. It takes a fresh copy of the now-playing record on every tick.
#pragma once

#include "speaker/MediaAccess/TrackInfo.h"
#include "speaker/panel/GenVDWindow.h"

class NowPlayinWindow : public GenVDWindow {
 public:
  NowPlayinWindow();
  void SetTrackInfo(const TrackInfo& record);

  PngBitmap picture;
  // Loaded so that its absence counts as a missing skin file; not drawn.
  PngBitmap eqPicture;
  TrackInfo current;
  TrackInfo previous;
};
