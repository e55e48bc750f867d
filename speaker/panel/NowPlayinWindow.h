// The now-playing window across the top of the work area: the active player's track as a running
// line with its position and length at the right end, and for 5 seconds after some pod events a
// short message in its place. It takes a fresh copy of the now-playing record on every tick.
#pragma once

#include "speaker/MediaAccess/TrackInfo.h"
#include "speaker/panel/GenVDWindow.h"
#include "speaker/panel/ScrollingText.h"

class NowPlayinWindow : public GenVDWindow {
 public:
  static constexpr int kMargin = 5;

  NowPlayinWindow();
  void InitContent() override;
  // The record of this tick; the last one's track, when it changed, shows at once. Steps the
  // running line while the window is on screen.
  void SetTrackInfo(const TrackInfo& record);
  // A short message for the event, or the track.
  void OnDisplayEvent(UINT id) override;
  // Tells the main dialog (0x44E) that the window has gone.
  void OnFadeOutDone() override;

  CString label;
  CRect textRect;
  CRect labelRect;
  CRect leftPictureRect;
  CRect rightPictureRect;
  PngBitmap picture;
  // Loaded so that its absence counts as a missing skin file; not drawn.
  PngBitmap eqPicture;
  TrackInfo current;
  TrackInfo previous;
  ScrollingText marquee{this};

 protected:
  void PaintContent(CDC& dc) override;

 private:
  // The text area left of the label; true when it moved, which puts the running line back at
  // its start.
  bool UpdateLayout();
  // " position / duration" of the current record.
  CString TimeLabel() const;
  CString TrackText() const;
  bool HasTimes() const { return !current.positionText.IsEmpty() || !current.durationText.IsEmpty(); }
  // Without artist: nothing but the time label while a player is active, else "No player detected".
  void ShowNoTrack();
  // A short message until the dialog's 5-second timer ends it.
  void ShowMessage(const CString& message, bool refitLabel = true);
  void RefreshTrack();
  // The pod's input, USB or AUX.
  UINT CurrentInput() const;
  bool PlayerActive() const;
};
