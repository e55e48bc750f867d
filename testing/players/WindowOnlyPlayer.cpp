/*
 * Retitles the main window through the player's format function whenever the playback changes.
 */
#include "testing/players/WindowOnlyPlayer.h"

namespace players {

WindowOnlyPlayer::WindowOnlyPlayer(PlayerSetup setup, TitleFormat format)
    : SimulatedPlayer(std::move(setup)), format_(std::move(format)) {}

WindowOnlyPlayer::TitleFormat WindowOnlyPlayer::ArtistDashTitle(std::u16string idle) {
  // The lambda owns its copy of the idle text, so the format stays usable after this call returns.
  return [idle = std::move(idle)](const Track& track, Playback state) {
    if (state == Playback::Stopped) return idle;
    return track.artist + u" - " + track.title;
  };
}

void WindowOnlyPlayer::OnPlaybackChanged() { SetWindowTextW(MainWindow(), format_(Current(), State()).c_str()); }

}  // namespace players
