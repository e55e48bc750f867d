// The one way the panel reaches the media players: a manager for each supported player, the
// choice of the player in front, the automatic connect and disconnect on every tick, and the
// now-playing record of the active player. Driven by the panel's 100 ms timer on the
// user-interface thread; it has no timer or thread of its own.
#pragma once

#include "speaker/MediaAccess/CMediaControl.h"
#include "speaker/MediaAccess/CMusicMatchPlayerManager.h"
#include "speaker/MediaAccess/CRealPlayerManager.h"
#include "speaker/MediaAccess/CSonique2PlayerManager.h"
#include "speaker/MediaAccess/CSoniquePlayerManager.h"
#include "speaker/MediaAccess/CVistrelPlayerManager.h"
#include "speaker/MediaAccess/CWinAmpManager.h"
#include "speaker/MediaAccess/MediaITPlayer.h"
#include "speaker/MediaAccess/MediaWMPlayer.h"
#include "speaker/MediaAccess/TrackInfo.h"

// Set by the poll when it connected to Windows Media Player while the player's window was
// hidden (Media Center playing through it); cleared when Media Center's window is gone.
extern bool g_bWmpHidden;

class MediaProcessor {
 public:
  MediaProcessor();
  virtual ~MediaProcessor();
  MediaProcessor(const MediaProcessor&) = delete;
  MediaProcessor& operator=(const MediaProcessor&) = delete;

  // The running player whose main window is highest in the Z order, or null; hands every
  // running player's window to its manager on the way.
  CMediaControl* ChooseActivePlayer();
  // One step of connecting the players that started and disconnecting those that ended. 0.
  int PollPlayers();
  // Fills the record from a connected manager: S_OK. Otherwise E_FAIL with the record reset.
  int ProcessPlayer(TrackInfo& info, CMediaControl* manager);
  // Asks every manager for its state, so that each applies its own state rule.
  void RefreshStates();
  // Borrowed pointers, valid as long as the processor; null for an unknown name or id.
  CMediaControl* FindPlayerByName(LPCWSTR name);
  CMediaControl* FindPlayerById(int playerId);

 private:
  void PollOne(CMediaControl& manager);

  CWindowsMediaPlayerManager windowsMediaPlayer_;
  CWinAmpManager winAmp_;
  CITunesPlayerManager iTunes_;
  CMusicMatchPlayerManager musicMatch_;
  CRealPlayerManager realPlayer_;
  CSoniquePlayerManager sonique_;
  CSonique2PlayerManager sonique2_;
  CVistrelPlayerManager vistrel_;
};
