// A player known only by its main window, whose title shows what it plays.
#pragma once

#include <functional>
#include <string>

#include "testing/players/SimulatedPlayer.h"

namespace players {

class WindowOnlyPlayer : public SimulatedPlayer {
 public:
  using TitleFormat = std::function<std::u16string(const Track& track, Playback state)>;

  WindowOnlyPlayer(PlayerSetup setup, TitleFormat format);
  ~WindowOnlyPlayer() override { End(); }

  // "artist - title" while a track plays or pauses, `idle` when stopped.
  static TitleFormat ArtistDashTitle(std::u16string idle);

 protected:
  void OnPlaybackChanged() override;

 private:
  TitleFormat format_;
};

}  // namespace players
