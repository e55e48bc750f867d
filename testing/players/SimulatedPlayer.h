// A media player on the test machine, the base of every simulated player: one way to drive them
// all. The test plays, pauses and stops tracks; each player shows that its own way (window title,
// answers to window messages, COM state) through the hooks below. A player is installed (its
// program file with a version, registry values, COM classes) or not, and runs as a simulated
// program, started by the test, by CreateProcessW of its program file (the shell and COM
// activation, with "-Embedding", start it that way too) or not at all. It has a main window, logs the messages that
// window receives, may stay open on WM_CLOSE (its user cancelled a save prompt), may answer slowly
// (on the machine clock) and may crash. Its threads end with it, at the latest in its destructor,
// which must run before the test's machine goes.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ConnectionPoint.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/user/SimulatedProgram.h"
#include "win/types.h"
#include "win/user.h"

namespace players {

struct Track {
  std::u16string title;
  std::u16string artist;
  std::u16string album;
  int number = 0;         // 1-based; 0 when the player gives none
  double length = 0;      // seconds; 0 for a stream
  double position = 0;    // seconds
  std::u16string streamUrl;  // set for an internet stream instead of a file
};

enum class Playback { Stopped, Playing, Paused };

// A registry value an installation writes, by full key path ("HKLM\...", "HKCU\...").
struct RegistryText {
  std::u16string key;
  std::u16string name;  // "" for the default value
  std::u16string text;
};

struct PlayerSetup {
  std::u16string windowClass;
  std::u16string executable;  // the program file's Windows path
  DWORD fileVersionMS = 0x00010000;
  DWORD fileVersionLS = 0;
  std::vector<RegistryText> registry;
  // Classes the installation registers with the executable as their local server; the running
  // player serves those it registers with ServeClass.
  std::vector<CLSID> comClasses;
  bool visible = true;  // the main window as the player shows it when it starts
};

// One message the main window received.
struct LoggedMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool ansi = false;  // sent through SendMessageA
};

class SimulatedPlayer {
 public:
  // The exit code of a crashed player (an access violation).
  static constexpr DWORD kCrashExitCode = 0xC0000005;

  explicit SimulatedPlayer(PlayerSetup setup);
  // Ends the player if it runs and forgets its program file's binding. A class that overrides the
  // hooks calls End() in its own destructor, so that no hook runs on a part of it already gone.
  virtual ~SimulatedPlayer();
  SimulatedPlayer(const SimulatedPlayer&) = delete;
  SimulatedPlayer& operator=(const SimulatedPlayer&) = delete;

  const PlayerSetup& Setup() const { return setup_; }

  // Installation: the program file with its version, bound so that starting it runs this player,
  // the registry values, then what the player adds (OnInstalled).
  void Install();
  bool Installed() const;

  // Starts the player as the test's own act (no CreateProcessW); false when it already runs.
  bool Start();
  bool Running() const;
  // Waits until the program has ended on its own (closed by its user, crashed): it no longer
  // runs and its process handles are signalled. False when `milliseconds` passed first on the
  // machine clock; true when it never started.
  bool WaitUntilEnded(DWORD milliseconds);
  // Stops the program in order: its windows are destroyed and OnEnding runs. Nothing when it does
  // not run.
  void End();
  DWORD ProcessId() const;
  // The command lines of every start of the program file, in order.
  std::vector<std::u16string> CommandLines() const;

  HWND MainWindow() const;
  std::u16string Title() const;
  void SetVisible(bool visible);
  // To the top of the Z order, without activating it.
  void BringToTop();
  // Another top-level window of the player's program (a dialog, a helper window).
  HWND AddWindow(const std::u16string& className, const std::u16string& title, bool visible = true);

  void Play(const Track& track);
  void Pause();
  void Stop();
  void Seek(double position);
  Playback State() const;
  Track Current() const;

  // On WM_CLOSE the player stays open, as when its user cancels a save prompt.
  void StayOnClose(bool stay);
  // Every answer (a message the player handles, a call into its objects) takes this long on the
  // machine clock.
  void SetAnswerDelay(DWORD milliseconds);
  // Gone at once: windows and objects, without a message or event on the way out. On the
  // player's own thread (inside a call it serves) it ends once that call returns.
  void Crash();
  bool Crashed() const { return crashed_.load(); }

  std::vector<LoggedMessage> Messages() const;
  std::vector<LoggedMessage> Messages(UINT message) const;
  void ClearMessages();

 protected:
  // Hooks for each player. All but OnInstalled run on the player's thread.
  // The player's own registry keys, files and COM classes (on the test's thread).
  virtual void OnInstalled() {}
  // The main window exists: a COM server registers its class objects here.
  virtual void OnStarted(HWND /*mainWindow*/) {}
  // The program ends in order (not on a crash).
  virtual void OnEnding() {}
  // The playback changed (track, state or position): show it.
  virtual void OnPlaybackChanged() {}
  // A message to the main window; nullopt leaves it to the default handling.
  virtual std::optional<LRESULT> OnMessage(HWND, UINT, WPARAM, LPARAM) { return std::nullopt; }
  // The program file was started again while the player runs; its command line.
  virtual void OnOpened(const std::u16string& /*commandLine*/) {}

  // Runs `task` on the player's thread (at once when called there); nothing when it does not run.
  void OnPlayer(const std::function<void()>& task);
  // On the player's thread (in OnStarted): serves a class to other programs until the player
  // ends; `make` runs on this thread for each object asked for.
  void ServeClass(REFCLSID clsid, platform::ServedClassFactory::Maker make);
  // The answer delay, spent on the player's thread; a crash cuts it short.
  void AnswerDelay();

 private:
  platform::SimulatedProgram& Launch(const platform::ProcessStart& start);
  // Makes the main window on a new program; false when that failed.
  bool Begin(std::unique_ptr<platform::SimulatedProgram> program);
  std::optional<LRESULT> Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Changed();

  const PlayerSetup setup_;
  mutable std::mutex mutex_;
  // Under mutex_.
  Track track_;
  Playback playback_ = Playback::Stopped;
  std::vector<LoggedMessage> log_;
  std::vector<std::u16string> commandLines_;
  bool installed_ = false;
  bool stayOnClose_ = false;
  DWORD answerDelay_ = 0;

  std::atomic<bool> crashed_{false};
  HANDLE crashEvent_ = nullptr;
  std::atomic<HWND> mainWindow_{nullptr};
  std::vector<DWORD> classCookies_;  // the player's thread only
  // Made and replaced on the test's thread or in CreateProcessW; the instances a second start
  // made stay until the player goes.
  std::unique_ptr<platform::SimulatedProgram> program_;
  std::vector<std::unique_ptr<platform::SimulatedProgram>> others_;
};

}  // namespace players
