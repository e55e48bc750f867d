/*
 * Follows the supported players by their windows and reads the track from a chosen one.
 * PollPlayers steps the managers through NotRunning, Connected and Disconnected, keeping the
 * previous state and the disconnect tick in the manager itself. ChooseActivePlayer hands over
 * windows and ranks them by Z order, while ProcessPlayer reads only from a Connected manager, so
 * polling has to connect it first. g_bWmpHidden carries the Media Center case from one poll to the
 * next.
 */
#include "speaker/MediaAccess/MediaProcessor.h"

#include <array>
#include <string_view>

#include "speaker/device/CvTrace.h"
#include "win/errors.h"
#include "win/time.h"
#include "win/user.h"

bool g_bWmpHidden = false;

namespace {

using Managers = std::array<CMediaControl*, 8>;

constexpr DWORD kReconnectDelayMs = 10000;
constexpr int kWindowsMediaPlayerId = 2;
// Characters of the RealPlayer window's title that are read, without the terminator.
constexpr int kTitleLength = 520;

// Both titles are compared whole, so a song title that merely contains one does not count as idle.
// A title that cannot be read stays empty and counts as playing.
bool IsRealPlayerIdle(HWND window) {
  WCHAR title[kTitleLength + 1] = {};
  GetWindowTextW(window, title, kTitleLength + 1);
  const std::u16string_view text(title);
  return text == u"RealPlayer Install Wizard" || text == u"Message Center";
}

}  // namespace

MediaProcessor::MediaProcessor() = default;
MediaProcessor::~MediaProcessor() = default;

CMediaControl* MediaProcessor::ChooseActivePlayer() {
  // The eight slots are just enough: four managers from the loop, then MusicMatch, RealPlayer and
  // the two Soniques. Another player needs a larger array.
  Managers running{};
  std::size_t count = 0;
  const auto found = [&](CMediaControl& manager, HWND window) {
    if (window == nullptr) return;
    manager.SetPlayerWindow(window);
    running[count++] = &manager;
  };
  for (CMediaControl* manager : std::array<CMediaControl*, 4>{&vistrel_, &winAmp_, &iTunes_, &windowsMediaPlayer_})
    found(*manager, manager->FindPlayerWindow());
  HWND musicMatch = FindWindowW(u"YMPFrame", nullptr);
  if (musicMatch == nullptr) musicMatch = FindWindowW(u"MMJB:MAINWND", nullptr);
  found(musicMatch_, musicMatch);
  if (HWND real = realPlayer_.FindPlayerWindow(); real != nullptr) {
    if (IsRealPlayerIdle(real))
      CvTrace(u"WARNING: Realplayer window present but not currently playing music\n");
    else
      found(realPlayer_, real);
  }
  found(sonique_, sonique_.FindPlayerWindow());
  found(sonique2_, sonique2_.FindPlayerWindow());

  // The walk goes from the topmost window down, so the first recorded window it meets is the
  // highest. If two managers hold the same window, the one recorded earlier wins.
  for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT))
    for (std::size_t i = 0; i < count; ++i)
      if (running[i]->GetPlayerWindow() == window) return running[i];
  return nullptr;
}

int MediaProcessor::PollPlayers() {
  if (g_bWmpHidden && FindWindowW(u"eHome Render Window", nullptr) == nullptr) {
    windowsMediaPlayer_.Disconnect();
    g_bWmpHidden = false;
  }
  for (CMediaControl* manager : Managers{&winAmp_, &iTunes_, &windowsMediaPlayer_, &musicMatch_, &realPlayer_,
                                        &sonique_, &sonique2_, &vistrel_})
    PollOne(*manager);
  return 0;
}

// One manager's step. The checks follow one another, so a manager that the reconnect rule turns
// NotRunning is connected again in the same step.
void MediaProcessor::PollOne(CMediaControl& manager) {
  // This copy is not refreshed after Disconnect, so the step stores Connected as the previous
  // state. If the next step then finds Disconnected, it stamps the tick from which the delay runs.
  CMediaControl::ConnectionState state = manager.GetState();
  if (state == CMediaControl::Connected) {
    if (manager.FindPlayerWindow() == nullptr) manager.Disconnect();
  }
  if (state == CMediaControl::Disconnected) {
    if (manager.GetPreviousState() == CMediaControl::Connected) manager.SetDisconnectTick(GetTickCount());
    // Unsigned, so the tick count's wrap after 49.7 days does not matter.
    if (static_cast<DWORD>(GetTickCount() - manager.GetDisconnectTick()) > kReconnectDelayMs) {
      const HWND held = manager.GetPlayerWindow();
      const HWND found = manager.FindPlayerWindow();
      // A player that still shows the window it was connected to stays Disconnected. After a
      // disconnect stamped at tick 50000 this is first checked at 60001; a vanished or different
      // window then gives NotRunning.
      if (found == nullptr || found != held) {
        manager.SetState(CMediaControl::NotRunning);
        state = CMediaControl::NotRunning;
      }
    }
  }
  if (state == CMediaControl::NotRunning) {
    if (manager.FindPlayerWindow() != nullptr) manager.Connect();
    if (manager.GetPlayerId() == kWindowsMediaPlayerId) {
      const HWND window = manager.GetPlayerWindow();
      if (window != nullptr && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) == 0) g_bWmpHidden = true;
    }
  }
  manager.SetPreviousState(state);
}

int MediaProcessor::ProcessPlayer(TrackInfo& info, CMediaControl* manager) {
  if (manager == nullptr) {
    CvTrace(u"WARNING: trying to process a player that is not open.\n");
    info.Reset();
    return E_FAIL;
  }
  if (manager->GetState() != CMediaControl::Connected) {
    CvTrace(u"WARNING: trying to process a player that is not connected.\n");
    info.Reset();
    return E_FAIL;
  }
  manager->Update(&info);
  return S_OK;
}

void MediaProcessor::RefreshStates() {
  // The returned states are dropped because the effect counts: Windows Media Player's manager, for
  // one, turns from Disconnected to NotRunning here when its window is gone.
  for (CMediaControl* manager : Managers{&winAmp_, &windowsMediaPlayer_, &iTunes_, &musicMatch_, &realPlayer_,
                                        &sonique_, &sonique2_, &vistrel_})
    manager->GetState();
}

CMediaControl* MediaProcessor::FindPlayerByName(LPCWSTR name) {
  if (name == nullptr) return nullptr;
  const struct {
    std::u16string_view name;
    CMediaControl* manager;
  } names[] = {
      {u"Winamp", &winAmp_},           {u"Windows Media Player 9+", &windowsMediaPlayer_},
      {u"iTunes 4.5+", &iTunes_},      {u"MusicMatch", &musicMatch_},
      {u"RealPlayer", &realPlayer_},   {u"Sonique", &sonique_},
      {u"Sonique 2 Beta", &sonique2_}, {u"Vistrel", &vistrel_},
  };
  for (const auto& entry : names)
    if (entry.name == name) return entry.manager;
  return nullptr;
}

// Id 2 has to agree with kWindowsMediaPlayerId and with the id CWindowsMediaPlayerManager gives
// its base.
CMediaControl* MediaProcessor::FindPlayerById(int playerId) {
  switch (playerId) {
    case 1: return &iTunes_;
    case 2: return &windowsMediaPlayer_;
    case 3: return &musicMatch_;
    case 4: return &realPlayer_;
    case 5: return &sonique_;
    case 6: return &sonique2_;
    case 7: return &vistrel_;
    default: return nullptr;
  }
}
