// Owns, places, shows, pins and hides the three on-screen display windows: the level window at the
// bottom left of the work area, the now-playing window across its top and the surround window at
// its bottom right. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>

#include "afx/CRect.h"
#include "speaker/MediaAccess/TrackInfo.h"
#include "speaker/panel/EQVDWindow.h"
#include "speaker/panel/NowPlayinWindow.h"
#include "speaker/panel/SurroundVDWindow.h"

class CQuenbyDlg;

class MultWindowManager {
 public:
  explicit MultWindowManager(CQuenbyDlg* owner);
  virtual ~MultWindowManager();
  MultWindowManager(const MultWindowManager&) = delete;
  MultWindowManager& operator=(const MultWindowManager&) = delete;

  void CreateWindows();
  // Fades the windows in with a fresh hold, unless display is off or Media Center is in front,
  // in which case windows already up only get a fresh hold. Pinned windows are faded out instead.
  void ShowDisplays();
  // Holds the windows on screen while the now-playing window is up; false when it is not.
  bool PinDisplays();
  void FadeOutAll();
  void ForwardEvent(UINT id);
  void SetTrackInfo(const TrackInfo& record);
  // The panel's 100 ms tick.
  void OnTick(const TrackInfo& record);
  void OnDisplayChange();

  CQuenbyDlg* owner;
  std::int32_t indicatorWidth = 0;
  bool displayAllowed = true;
  bool shown = false;
  CRect workArea;
  EQVDWindow levelWindow;
  NowPlayinWindow nowPlayingWindow;
  SurroundVDWindow surroundWindow;

 private:
  // The two windows still up after `gone` finished hiding are hidden at once.
  void HideTheRest(GenVDWindow& first, GenVDWindow& second, const char16_t* closing, const char16_t* closed);
  void DestroyWindows();
  std::array<GenVDWindow*, 3> LevelFirst();
  std::array<GenVDWindow*, 3> NowPlayingFirst();
};
