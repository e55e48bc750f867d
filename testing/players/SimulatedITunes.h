// iTunes on the test machine: its installation (App Paths, the open command of later Windows, the
// executable's version, the application class as a local server), its "iTunes" window titled
// with the track, and its automation objects with the state the test sets. Every write of the
// transport and playlist members is logged; any member can fail with a chosen HRESULT or fire an
// event from inside; events 6 to 9 go out through the application's connection point.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "speaker/MediaAccess/ITunesInterfaces.h"
#include "testing/players/SimulatedPlayer.h"

namespace players {

struct ITunesInstall {
  std::u16string executable = u"C:\\Program Files\\iTunes\\iTunes.exe";
  DWORD version = 0x00040005;  // the file version's high words: 4.5
  bool appPaths = true;        // HKLM App Paths "itunes.exe"
  bool pathFirst = false;      // its "Path" value stored before the default one
  bool openCommand = true;     // the open command that later Windows reads
  bool comClass = true;        // iTunesApp registered with the executable as its local server
  bool programFile = true;     // false: the keys name a program file that is not there
};

struct ITunesPlaylist {
  std::u16string name;
  VARIANT_BOOL shuffle = VARIANT_FALSE;
  ITPlaylistRepeatMode repeat = ITPlaylistRepeatModeOff;
};

class SimulatedITunes : public SimulatedPlayer {
 public:
  explicit SimulatedITunes(ITunesInstall install = {});
  ~SimulatedITunes() override;

  static constexpr const char16_t* kWindowClass = u"iTunes";
  static constexpr const char16_t* kAppPathsKey =
      u"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\itunes.exe";
  static constexpr const char16_t* kOpenCommandKey =
      u"HKLM\\SOFTWARE\\Classes\\Applications\\iTunes.exe\\shell\\open\\command";

  // What the player's state members answer. The current track is the played one (see Play);
  // `state` overrides the player state that playback gives, with any value.
  void SetPlayerState(std::optional<int> state);
  void SetNoCurrentTrack(bool none);
  void SetLibraryPlaylists(std::vector<std::u16string> names);
  void SetCurrentPlaylist(std::optional<ITunesPlaylist> playlist);
  std::optional<ITunesPlaylist> CurrentPlaylist() const;

  // Activation of the application class fails with `result`, or succeeds without an object
  // when `result` is S_OK and `nullObject` is set.
  void SetActivation(HRESULT result, bool nullObject = false);
  // The member (by its name: "PlayerState", "Name", "ItemByName", "PlaylistName",
  // "FindConnectionPoint", "Advise", "Unadvise", ...) fails with `result` from now on; S_OK lets
  // it answer again.
  void FailMember(const std::u16string& member, HRESULT result);
  // The member fires `event` to the advised sinks before it answers.
  void FireInside(const std::u16string& member, DISPID event);
  // The player crashes inside the member, which its caller sees fail.
  void CrashInside(const std::u16string& member);
  // Fires `event` to the advised sinks now.
  void FireEvent(DISPID event);
  // Its user quits it: the quitting event, then the program ends.
  void Quit();

  // The writes, in order: "Play", "Pause", "Stop", "FastForward", "Rewind", "OpenURL <url>",
  // "PlayFirstTrack <playlist>", "Shuffle <value>", "SongRepeat <value>".
  std::vector<std::u16string> Calls() const;
  // Sinks advised and not yet unadvised.
  size_t Connections() const;
  // The event connections made and ended, in order: "Advise <cookie>", "Unadvise <cookie>".
  std::vector<std::u16string> Advises() const;
  // The references other programs hold on the player's objects: the application object, its
  // event connection point, and every track, playlist, source and collection it handed out.
  // Never below 0 unless a reference was released twice.
  int HeldReferences() const { return held_->load(); }

  // For the player's objects, on its thread: runs the named member (the event it fires, the
  // answer delay) and gives its failure or S_OK; logs a write; reads and writes the state.
  HRESULT Enter(const std::u16string& member);
  void Log(std::u16string call);
  void LogAdvise(std::u16string call);
  std::shared_ptr<std::atomic<int>> HeldCounter() const { return held_; }
  struct Status {
    Track track;
    ITPlayerState playerState;
    bool noTrack;
    std::vector<std::u16string> library;
    std::optional<ITunesPlaylist> current;
  };
  Status Read() const;
  void Write(const ITunesPlaylist& playlist);

 protected:
  void OnInstalled() override;
  void OnStarted(HWND mainWindow) override;
  void OnPlaybackChanged() override;
  void OnEnding() override;

 private:
  static PlayerSetup Setup(const ITunesInstall& install);
  const bool programFile_;
  void ReleaseApplication();

  mutable std::mutex mutex_;
  // Under mutex_.
  std::optional<int> state_;
  bool noTrack_ = false;
  std::vector<std::u16string> library_;
  std::optional<ITunesPlaylist> current_;
  HRESULT activation_ = S_OK;
  bool nullObject_ = false;
  std::map<std::u16string, HRESULT> failures_;
  std::map<std::u16string, DISPID> inside_;
  std::u16string crashInside_;
  std::vector<std::u16string> calls_;
  std::vector<std::u16string> advises_;
  // Shared with the objects, which may outlive the player.
  const std::shared_ptr<std::atomic<int>> held_ = std::make_shared<std::atomic<int>>(0);
  // The running program's application object, made on its thread when it starts.
  class Application;
  Application* application_ = nullptr;
};

}  // namespace players
