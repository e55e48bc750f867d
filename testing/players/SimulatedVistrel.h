// Vistrel on the test machine: its installation (the player class as a local server of its
// executable, or nothing), its "Vistrel Zorve GDI Class" window, and a new player object for
// every activation. The object answers named properties from the playback (PlayerState "Play",
// "Pause" or "Stop"; TrackDuration as minutes and seconds; TrackNumber, Artist, Album, TrackName)
// or from texts the test sets, and records the class name it is told. Creation, running and the
// interface query can fail with a chosen HRESULT, as can each property; a read can be slow, crash
// the player, or send the manager's hidden window one of Vistrel's messages before it answers.
#pragma once

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/ServedObject.h"
#include "speaker/MediaAccess/VistrelInterfaces.h"
#include "testing/players/SimulatedPlayer.h"

namespace players {

// A served object with the player interface, its held places answering E_NOTIMPL: the base of
// what stands in for Vistrel's object.
template <class... More>
class VistrelObject : public platform::Served<IVistrelPlayer, More...> {
 public:
  HRESULT Unused3() override { return E_NOTIMPL; }
  HRESULT Unused4() override { return E_NOTIMPL; }
  HRESULT Unused5() override { return E_NOTIMPL; }
  HRESULT Unused6() override { return E_NOTIMPL; }
  HRESULT Unused7() override { return E_NOTIMPL; }
  HRESULT Unused8() override { return E_NOTIMPL; }

 protected:
  using platform::Served<IVistrelPlayer, More...>::Served;
};

struct VistrelInstall {
  std::u16string executable = u"C:\\Program Files\\Vistrel\\Vistrel.exe";
  bool comClass = true;  // the player class registered with the executable as its local server
};

class SimulatedVistrel : public SimulatedPlayer {
 public:
  static constexpr const char16_t* kWindowClass = u"Vistrel Zorve GDI Class";
  // The window a read's message goes to: the first of this class that FindWindowW finds.
  static constexpr const char16_t* kManagerClass = u"CVistrelPlayerManager";
  // The kind its objects are counted under among the machine's live COM objects.
  static constexpr const char* kObjectKind = "VistrelPlayer";

  explicit SimulatedVistrel(VistrelInstall install = {});
  ~SimulatedVistrel() override;

  // The steps a client takes to reach the player interface (creating the object, running it
  // through its IRunnableObject, querying the interface) and slot 9, which records the class name
  // whatever it answers.
  enum class Step { Creation, Run, Query, NotifyClass };
  // The step answers `result` from now on; S_OK lets it succeed again.
  void SetResult(Step step, HRESULT result);

  // The property answers `text` (any length and content) instead of what the playback gives;
  // nullopt gives the playback's answer back. A name the player does not know answers "".
  void SetProperty(const std::u16string& name, std::optional<std::u16string> text);
  // Reading the property fails with `result`; S_OK lets it answer again.
  void FailProperty(const std::u16string& name, HRESULT result);
  // While the property is read, the player sends `message` (0x4000 to 0x4002) to the manager's
  // window and then answers; 0 sends nothing.
  void SendDuringRead(const std::u16string& name, UINT message);
  // The player crashes while the property is read.
  void CrashDuringRead(const std::u16string& name);
  // Its user quits it; the program has ended on return.
  void Quit();

  // The calls its objects served, in order: "Run", "SetNotifyClass <name>", "GetProperty <name>".
  std::vector<std::u16string> Calls() const;
  void ClearCalls();
  // Its objects that are still referenced.
  static int LiveObjects();

  // For its objects, on the player's thread.
  HRESULT Run();
  HRESULT SetNotifyClass(const std::u16string& className);
  HRESULT GetProperty(const std::u16string& name, std::u16string& text);
  HRESULT QueryFailure() const;

 protected:
  void OnStarted(HWND mainWindow) override;

 private:
  static PlayerSetup Setup(const VistrelInstall& install);
  std::u16string PlaybackProperty(const std::u16string& name) const;
  HRESULT Result(Step step) const;
  void Log(std::u16string call);

  mutable std::mutex mutex_;
  // Under mutex_.
  std::array<HRESULT, 4> results_{};  // by Step
  std::map<std::u16string, std::u16string> texts_;
  std::map<std::u16string, HRESULT> failures_;
  std::map<std::u16string, UINT> sends_;
  std::u16string crashDuring_;
  std::vector<std::u16string> calls_;
};

}  // namespace players
