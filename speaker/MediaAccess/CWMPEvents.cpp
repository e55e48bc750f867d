/*
 * Translates the player's play-state numbers into CMediaControl's states and raises a flag when
 * the player returns to the control. Both values are process-wide, so a handler needs no pointer
 * to the manager.
 */
#include "speaker/MediaAccess/CWMPEvents.h"

#include "speaker/MediaAccess/MediaWMPlayer.h"
#include "speaker/device/CvTrace.h"

void CWMPEvents::OpenStateChange(long) {}

void CWMPEvents::PlayStateChange(long NewState) {
  switch (NewState) {
    case wmppsStopped:
      g_nWmpPlayState = CMediaControl::Stopped;
      break;
    case wmppsPaused:
      g_nWmpPlayState = CMediaControl::Paused;
      break;
    case wmppsPlaying:
      g_nWmpPlayState = CMediaControl::Playing;
      break;
    case wmppsScanForward:
      g_nWmpPlayState = CMediaControl::FastForwarding;
      break;
    case wmppsScanReverse:
      g_nWmpPlayState = CMediaControl::Rewinding;
      break;
    // States without a case, such as buffering or media ended, replace the last known state with
    // PlayStateUnknown.
    default:
      g_nWmpPlayState = CMediaControl::PlayStateUnknown;
      break;
  }
}

void CWMPEvents::MediaChange(IDispatch*) {}

void CWMPEvents::SwitchedToPlayerApplication() {}

void CWMPEvents::SwitchedToControl() { g_bWmpSwitchedToControl = 1; }

void CWMPEvents::PlayerDockedStateChange() { CvTrace(u"Windows Player Docked State Change"); }

void CWMPEvents::PlayerReconnect() {}
