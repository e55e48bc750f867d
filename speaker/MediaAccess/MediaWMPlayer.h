// The manager of Windows Media Player. From version 9 it hosts the player's control, invisibly,
// in a hidden window of its own and has it run remoted: the control then attaches to the
// running player, through which the manager reads the current media and sends commands. Older
// versions are known by their window alone, whose title is all the manager reads.
#pragma once

#include <memory>

#include "atl/atlbase.h"
#include "speaker/MediaAccess/CHiddenWnd.h"
#include "speaker/MediaAccess/WMPInterfaces.h"
#include "speaker/MediaAccess/WindowPlayerManager.h"

// The play state from the player's events; -1 again at each disconnect.
extern int g_nWmpPlayState;
// 1 once the player switched from its application back to the control: its user closed the
// player's window while the control kept it running.
extern int g_bWmpSwitchedToControl;

class CWindowsMediaPlayerManager : public WindowPlayerManager {
 public:
  // Decides from the installed player's file version whether the control is used.
  CWindowsMediaPlayerManager();
  // Lets go of the event connection, the control and the windows still held.
  ~CWindowsMediaPlayerManager() override;

  int Connect() override;
  void Disconnect() override;
  int Update(TrackInfo* info) override;
  ConnectionState GetState() override;
  int GetQuitRequested() override;
  void SetQuitRequested(int requested) override;
  CString GetInstallDir() override;
  CString GetExeName() override;
  int Play() override;
  int Stop() override;
  int Pause() override;
  int FastForward() override;
  int Rewind() override;
  int NextTrack() override;
  int PreviousTrack() override;
  int ToggleShuffle() override;
  int ToggleRepeat() override;
  PlayState GetPlayState() override;
  int SetPlayState(PlayState state) override;
  CString GetCurrentPlaylistName() override;
  // The radio station's playlist URL for a stream that carries a station id; the stream's own
  // URL without one; empty for anything else.
  CString GetCurrentStreamUrl() override;
  int SetCurrentStreamUrl(CString url) override;
  int OpenUrl(CString url) override;
  int PlayPlaylist(CString name) override;

  bool ComSupported() const { return comSupported_ != 0; }
  // The hidden window that parents the control's host window; no window while disconnected.
  HWND HiddenWindow() const { return hidden_.m_hWnd; }

 private:
  // Connect's hosting steps: the host window, the remote host as its site, the control, the
  // event connection. The first failure's HRESULT.
  HRESULT Host();
  // Unadvises and releases everything the hosting made, windows and window classes included.
  void ReleaseHosting();
  int UpdateThroughCom(TrackInfo* info);
  // The result of a call into the player: when the player is gone (ended, crashed, cut off),
  // the manager disconnects, NotRunning once the window it connected to is gone, so that the
  // next poll connects to a restarted player.
  HRESULT Checked(HRESULT result);
  // A transport command through the held controls.
  int Transport(HRESULT (IWMPControls::*command)());

  CComPtr<IWMPMedia> media_;
  CComPtr<IWMPControls> controls_;
  CComPtr<IWMPRemoteMediaServices> remoteHost_;
  CComPtr<IWMPEvents> events_;
  CComPtr<IWMPPlayer4> player_;
  CHiddenWnd hidden_;
  std::unique_ptr<HWND> hostWindow_;
  CComPtr<IUnknown> source_;
  DWORD cookie_ = 0;
  int comSupported_ = 0;
  int comConnected_ = 0;
  CString lastOpened_;
};
