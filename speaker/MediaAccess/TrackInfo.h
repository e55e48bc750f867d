// The now-playing record: what the active player's manager read at the last update, which the
// panel keeps and the now-playing window shows.
#pragma once

#include "afx/CString.h"

struct TrackInfo {
  // Back to the state of a new record: no number, no remaining time, no texts.
  void Reset() { *this = TrackInfo(); }
  bool operator==(const TrackInfo&) const = default;

  int number = 0;  // 1-based as the player counts; 0 when it gives none
  double duration = 0.0;
  double position = 0.0;
  double remaining = -1.0;  // -1: none computed
  CString durationText;
  CString positionText;
  CString remainingText;
  double percent = 0.0;  // position / duration x 100, in double so that a zero duration gives inf or NaN
  CString title;
  CString artist;
  CString album;
};
