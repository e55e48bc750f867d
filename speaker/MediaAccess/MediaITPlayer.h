// The manager of iTunes. Whether the installed iTunes serves automation is decided once, from its
// program file's version (above 4.4); without that the manager knows the player by its window
// and reads the track from the window's title.
#pragma once

#include "atl/atlbase.h"
#include "speaker/MediaAccess/ITunesInterfaces.h"
#include "speaker/MediaAccess/WindowPlayerManager.h"

class CIiTunesEvents;

// 1 after iTunes announced that it is about to ask its user to quit.
extern int g_bITunesQuitRequested;

class CITunesPlayerManager : public WindowPlayerManager {
 public:
  // Reads g_bVista, which start-up sets before the dialog exists.
  CITunesPlayerManager();
  // Lets go of iTunes: the event connection and the application object.
  ~CITunesPlayerManager() override;

  int Connect() override;
  void Disconnect() override;
  int Update(TrackInfo* info) override;
  int GetQuitRequested() override;
  void SetQuitRequested(int requested) override;
  CString GetInstallDir() override;
  CString GetExeName() override;
  PlayState GetPlayState() override;
  CString GetCurrentStreamUrl() override;
  CString GetCurrentPlaylistName() override;
  int OpenUrl(CString url) override;
  int ToggleShuffle() override;
  int ToggleRepeat() override;
  int Play() override;
  int Pause() override;
  int Stop() override;
  int FastForward() override;
  int Rewind() override;
  int PlayPlaylist(CString name) override;

  // An event of iTunes, from its sink.
  void OnEvent(DISPID event);

  bool ComSupported() const { return comSupported_ != 0; }

 private:
  int UpdateThroughCom(TrackInfo* info);
  // Whether the application object may be called: there is one, and iTunes has not announced
  // its quitting since the last use; the first use after that announcement lets go instead.
  bool Reachable();
  // Commands and queries need automation and a reachable application object.
  bool Commandable() { return comSupported_ && Reachable(); }
  // The current playlist; null when there is none or it cannot be read.
  CComPtr<IITPlaylist> CurrentPlaylist();
  // A scan (fast forward or rewind) started here: a second request plays normally again.
  int Scan(HRESULT (IiTunes::*start)());
  // The result of a call into iTunes: when the server is gone (ended, crashed, disconnected),
  // the manager lets go of it.
  HRESULT Checked(HRESULT result);
  // Disconnects from a server that is gone or quitting; NotRunning once the window it connected
  // to is gone, so that the next poll connects to a restarted iTunes, while a quitting iTunes
  // whose window remains is not started again by activation.
  void LetGo();
  // Whether iTunes takes calls now; traces when it does not.
  bool ComEnabled();
  // Unadvises, releases the sink and clears its pointer to this manager.
  void DropEvents();

  int comEnabled_ = 0;
  CComPtr<IiTunes> application_;
  CIiTunesEvents* sink_ = nullptr;  // holds a reference while set
  CComPtr<IUnknown> source_;
  DWORD cookie_ = 0;
  int comSupported_ = 0;
  int scanning_ = 0;
  bool quitting_ = false;
  HWND connectedWindow_ = nullptr;  // the player window when the application object was made
  PlayState playState_ = PlayStateUnknown;
};
