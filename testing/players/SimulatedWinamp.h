// Winamp on the test machine: its "Winamp v1.x" window titled "12. Artist - Title - Winamp",
// the WM_USER queries answered from what it plays (or as a test scripts them), the buttons it is
// sent (WM_COMMAND) logged, and the stream-URL request (WM_USER + 101) answered, when the test
// asks for it, with a WM_COPYDATA to the panel's main dialog while the request is being sent.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/user/SimulatedProgram.h"
#include "testing/players/SimulatedPlayer.h"

namespace players {

class SimulatedWinamp : public SimulatedPlayer {
 public:
  static constexpr UINT kStreamUrlRequest = WM_USER + 101;
  static constexpr const char16_t* kFolder = u"C:\\Program Files\\Winamp";

  // A query's answer in place of the player's state: its wParam, its selector (lParam) and
  // how many times this query was asked, from 1. Nullopt leaves it unhandled (0).
  using QueryScript = std::function<std::optional<LRESULT>(WPARAM wParam, LPARAM which, int call)>;

  // Who answers the stream-URL request, during the request's send.
  enum class Answerer { Nobody, Winamp, OtherProgram };
  // What Winamp does once it has answered, before the request's send returns.
  enum class After { Return, Close, Crash };
  struct StreamUrlAnswer {
    Answerer from = Answerer::Nobody;
    After after = After::Return;
    ULONG_PTR kind = kStreamUrlRequest;
    std::vector<BYTE> data;  // the WM_COPYDATA bytes
  };

  SimulatedWinamp();
  ~SimulatedWinamp() override;

  // Either piece may be left out: HKCU "Software\Winamp" naming the folder, and the program
  // file winamp.exe bound so that starting it runs this player.
  void InstallPieces(bool folderValue, bool program);

  // The title Winamp shows for a track: "<number>. <artist> - <title> - Winamp".
  static std::u16string TitleFor(const Track& track);

  void ScriptQueries(QueryScript script);
  // The WM_COMMAND ids received, oldest first.
  std::vector<WPARAM> Commands() const;

  // Where answers go: the top-level dialog ("#32770") with this title.
  void SetPanelTitle(std::u16string title);
  void AnswerStreamUrl(StreamUrlAnswer answer);
  // Sends that answer now, not during a request (from the player's or the other program's
  // window); what the panel returned.
  LRESULT SendAnswerNow();
  // The URL as the answer carries it: UTF-16LE, no terminator.
  static std::vector<BYTE> UrlBytes(const std::u16string& url);
  // The other program's window that sends answers for Answerer::OtherProgram (made at first use).
  HWND OtherProgramWindow();

 protected:
  void OnPlaybackChanged() override;
  std::optional<LRESULT> OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::optional<LRESULT> StateAnswer(WPARAM wParam, LPARAM which) const;
  // Sends the answer from `from`'s window, on that program's thread.
  LRESULT SendAnswer(const StreamUrlAnswer& answer);

  mutable std::mutex winampMutex_;
  // Under winampMutex_.
  QueryScript script_;
  std::map<std::pair<WPARAM, LPARAM>, int> calls_;
  std::u16string panelTitle_;
  StreamUrlAnswer answer_;

  std::unique_ptr<platform::SimulatedProgram> other_;
  HWND otherWindow_ = nullptr;
};

}  // namespace players
