// The manager of one outside media player: finds its window, connects to it, reads what it plays
// and sends it transport commands. Every operation has a default here; each player's manager
// overrides what its player supports. Used on the user-interface thread only.
#pragma once

#include "afx/CString.h"
#include "speaker/MediaAccess/TrackInfo.h"
#include "win/types.h"

class CMediaControl {
 public:
  enum ConnectionState : int { Connected = 0, Disconnected = 1, NotRunning = 2 };
  enum PlayState : int { PlayStateUnknown = -1, Playing = 0, Paused = 1, Stopped = 2, FastForwarding = 3, Rewinding = 4 };

  explicit CMediaControl(int playerId);
  CMediaControl(const CMediaControl&) = delete;
  CMediaControl& operator=(const CMediaControl&) = delete;

  // Results are S_OK, E_FAIL for what the player does not support, or 1 where a manager says so.
  virtual int Connect();
  virtual void Disconnect();
  virtual int Update(TrackInfo* info);
  virtual ConnectionState GetState();
  virtual void SetState(ConnectionState state);
  virtual int GetQuitRequested();
  virtual void SetQuitRequested(int requested);
  virtual void* GetReservedPointer();
  virtual void SetReservedPointer(void* pointer);
  virtual int GetReservedValue();
  virtual void SetReservedValue(int value);
  virtual CString GetDisplayName();
  virtual void SetDisplayName(LPCWSTR name);  // null stores an empty name
  virtual CString GetWindowClass();
  virtual void SetWindowClass(LPCWSTR name);  // null stores an empty class
  virtual int GetPlayerId();
  virtual DWORD GetDisconnectTick();
  virtual void SetDisconnectTick(DWORD tick);
  virtual ConnectionState GetPreviousState();
  virtual void SetPreviousState(ConnectionState state);
  // The top-level window of the player's class, whatever its title.
  virtual HWND FindPlayerWindow();
  virtual HWND GetPlayerWindow();
  virtual void SetPlayerWindow(HWND window);
  virtual CString GetCurrentStreamUrl();
  virtual int SetCurrentStreamUrl(CString url);
  virtual int OpenUrl(CString url);
  virtual int PlayPlaylist(CString name);
  virtual int ToggleShuffle();
  virtual int ToggleRepeat();
  virtual CString GetInstallDir();
  virtual CString GetExeName();
  virtual int FastForward();
  virtual int Rewind();
  virtual int Play();
  virtual int NextTrack();
  virtual int PreviousTrack();
  virtual int Pause();
  virtual int Stop();
  // The URL or playlist to open at the next chance; an empty one clears it.
  virtual void SetPendingMedia(CString media);
  // Asks the player's window to close; E_FAIL without a known window.
  virtual int ClosePlayer();
  virtual PlayState GetPlayState();
  virtual int SetPlayState(PlayState state);
  virtual int IsRemainingValid();
  virtual CString GetCurrentPlaylistName();
  virtual ~CMediaControl();

 protected:
  // What the managers that take pending media do with it when they get the chance: a stream URL
  // is opened, anything else selected as a playlist; either way it is then gone.
  void OpenPendingMedia();

  HWND playerWindow_ = nullptr;
  ConnectionState state_ = NotRunning;
  void* reservedPointer_ = nullptr;
  int reservedValue_ = 0;
  CString windowClass_;
  CString displayName_;
  int playerId_;
  ConnectionState previousState_ = NotRunning;
  DWORD disconnectTick_ = 0;
  CString pendingMedia_;
  int remainingValid_ = 0;
};
