// Running players for the manager tests, each known by its main window alone: the title shows
// "artist - title" while it plays and the idle title otherwise.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "testing/players/WindowOnlyPlayer.h"
#include "win/user.h"

inline std::unique_ptr<players::WindowOnlyPlayer> StartPlayer(const std::u16string& windowClass,
                                                               const std::u16string& idleTitle = u"Player",
                                                               bool visible = true) {
  players::PlayerSetup setup;
  setup.windowClass = windowClass;
  setup.executable = u"C:\\Players\\player.exe";
  setup.visible = visible;
  auto player = std::make_unique<players::WindowOnlyPlayer>(setup, players::WindowOnlyPlayer::ArtistDashTitle(idleTitle));
  player->Start();
  return player;
}

// Its user closes it; its program has ended on return.
inline void Quit(players::SimulatedPlayer& player) {
  SendMessageW(player.MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(player.WaitUntilEnded(5000));
}

// The debug output written since the last call, as narrow lines.
inline std::vector<std::string> TakeTraces(platform::TestMachine& machine) {
  std::vector<std::string> lines;
  for (const std::u16string& line : machine->DebugOutput()) lines.emplace_back(line.begin(), line.end());
  machine->ClearDebugOutput();
  return lines;
}
