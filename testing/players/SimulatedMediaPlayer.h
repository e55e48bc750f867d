// Windows Media Player on the test machine: its installation (App Paths, "Installation
// Directory", the executable's version, the control class served in-process), its "WMPlayerApp"
// window logging what it is sent, and the control. A control asks the site its host gives it
// for IServiceProvider and then IWMPRemoteMediaServices, and attaches to the running player
// only when GetServiceType says "Remote": its calls then reach the player's objects across
// programs, and a sink advised through it gets the player's events. A detached control has no
// media, controls or events of its own. Members can fail with a chosen HRESULT, answer slowly or
// crash the player; each hosting step can fail.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "speaker/MediaAccess/WMPInterfaces.h"
#include "testing/players/SimulatedPlayer.h"

namespace players {

struct MediaPlayerInstall {
  std::u16string executable = u"C:\\Program Files\\Windows Media Player\\wmplayer.exe";
  DWORD version = 0x00090000;  // the file version's high words: 9.0
  // The first value of App Paths "wmplayer.exe"; nothing leaves the key out.
  std::optional<std::u16string> appPath = u"%ProgramFiles%\\Windows Media Player\\wmplayer.exe";
  // "Installation Directory" of HKLM "SOFTWARE\Microsoft\MediaPlayer"; nothing leaves it out.
  std::optional<std::u16string> installDirectory = u"C:\\Program Files\\Windows Media Player";
  bool control = true;  // the control class registered in-process
  bool visible = true;
};

// What the player's current media shows. Made from the played track unless the test sets it.
struct MediaItem {
  std::u16string name;
  std::u16string album;
  std::u16string artist;
  std::u16string trackNumber;  // "WM/TrackNumber"
  double duration = 0;
  std::u16string durationString;
  std::u16string sourceUrl;
};

// The hosting steps of the control that a test can make fail.
enum class HostingStep {
  HostWindow,        // the host window cannot be made
  NoObjectWithSite,  // the host object lacks IObjectWithSite
  NoHostWindow,      // the host object lacks IAxWinHostWindow
  CreateControl,     // the control class cannot make its object
  NoPlayer4,         // the control lacks IWMPPlayer4
  Advise,            // the control has no event connection point
};

class SimulatedMediaPlayer : public SimulatedPlayer {
 public:
  explicit SimulatedMediaPlayer(MediaPlayerInstall install = {});
  ~SimulatedMediaPlayer() override;

  static constexpr const char16_t* kWindowClass = u"WMPlayerApp";
  static constexpr const char16_t* kTitle = u"Windows Media Player";
  static constexpr const char16_t* kAppPathsKey =
      u"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\wmplayer.exe";
  static constexpr const char16_t* kSettingsKey = u"HKLM\\SOFTWARE\\Microsoft\\MediaPlayer";
  static constexpr const char16_t* kControlModule = u"C:\\WINDOWS\\system32\\wmp.dll";

  // The current media: the played track (none while stopped without one), or what is set here.
  void SetMedia(std::optional<MediaItem> item);
  void SetNoMedia(bool none);
  // The position text the controls give instead of the player's own "MM:SS".
  void SetPositionString(std::optional<std::u16string> text);
  // The library's playlists; getByName gives every one of the name.
  void SetPlaylists(std::vector<std::u16string> names);
  void SetCurrentPlaylist(std::optional<std::u16string> name);
  std::optional<std::u16string> CurrentPlaylist() const;

  // The member ("currentMedia", "controls", "play", "getByName", "count", "item",
  // "playlistName", "currentPlaylist", "URL", "name", "getItemInfo", "currentPosition", ...)
  // fails with `result` from now on; S_OK lets it answer again.
  void FailMember(const std::u16string& member, HRESULT result);
  // The player crashes inside the member, which its caller sees fail.
  void CrashInside(const std::u16string& member);
  void FailHosting(HostingStep step, bool fail);

  // Fires an event to the sinks advised through attached controls.
  void Fire(const std::function<void(IWMPEvents&)>& event);
  // Its user closes the window while controls are attached: the window hides, the controls are
  // told SwitchedToControl, and the program ends once the last one has let go. Without an
  // attached control the program ends at once.
  void CloseToControl();

  // The writes, in order: "play", "stop", "pause", "fastForward", "fastReverse", "URL <url>",
  // "currentPlaylist <name>".
  std::vector<std::u16string> Calls() const;
  // The service types the controls were told, in order.
  std::vector<std::u16string> ServiceTypes() const;
  // Controls attached now.
  int Attached() const;
  // Sinks advised and not yet unadvised.
  size_t Connections() const;

  // For the player's objects: runs the named member (crash, answer delay) and gives its failure
  // or S_OK; logs a write; reads the state.
  HRESULT Enter(const std::u16string& member);
  void Log(std::u16string call);
  struct Status {
    std::optional<MediaItem> media;
    double position;
    std::u16string positionString;
    std::vector<std::u16string> playlists;
    std::optional<std::u16string> current;
  };
  Status Read() const;
  void Write(std::u16string currentPlaylist);
  bool Fails(HostingStep step) const;
  // A control attached or let go (on the control's thread).
  void Attach(const std::u16string& serviceType, bool attached);
  void Detach();

 protected:
  void OnInstalled() override;
  void OnStarted(HWND mainWindow) override;
  void OnPlaybackChanged() override;
  void OnEnding() override;

 private:
  static PlayerSetup Setup(const MediaPlayerInstall& install);
  void ReleaseCore();

  const MediaPlayerInstall install_;
  mutable std::mutex mutex_;
  // Under mutex_.
  std::optional<MediaItem> media_;
  bool noMedia_ = false;
  std::optional<std::u16string> positionString_;
  std::vector<std::u16string> playlists_;
  std::optional<std::u16string> current_;
  std::map<std::u16string, HRESULT> failures_;
  std::u16string crashInside_;
  std::vector<HostingStep> hostingFailures_;
  std::vector<std::u16string> calls_;
  std::vector<std::u16string> serviceTypes_;
  int attached_ = 0;
  bool closingToControl_ = false;
  // The player's thread only.
  long lastPlayState_ = wmppsUndefined;
  // The running program's player object, made on its thread when it starts.
  class Core;
  Core* core_ = nullptr;
};

// Windows Media Center: a program whose "eHome Render Window" is titled "Windows Media Center".
class SimulatedMediaCenter : public SimulatedPlayer {
 public:
  SimulatedMediaCenter();
  ~SimulatedMediaCenter() override { End(); }

 protected:
  void OnPlaybackChanged() override;
};

}  // namespace players
