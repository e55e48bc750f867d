/*
 * Checks the managers that know a player only by its window title: how they split the text into
 * artist and title, and how they close the player. Each Player entry pairs a manager with its
 * simulated player, so one loop can run the same steps on different kinds. A test starts the
 * player, hands its window to the manager and then calls Update or ClosePlayer; the RealPlayer
 * closing test hands over no window, as that manager finds the programs by itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/machine/TestMachine.h"
#include "platform/process/ProcessLauncher.h"
#include "speaker/MediaAccess/CMusicMatchPlayerManager.h"
#include "speaker/MediaAccess/CRealPlayerManager.h"
#include "speaker/MediaAccess/CSonique2PlayerManager.h"
#include "speaker/MediaAccess/CSoniquePlayerManager.h"
#include "testing/players/TitlePlayers.h"
#include "win/errors.h"

namespace {

using players::WindowOnlyPlayer;

struct Player {
  const char* name;
  std::function<std::unique_ptr<CMediaControl>()> manager;
  // Only builds the player; it has no window until the test calls Start() on it.
  std::function<std::unique_ptr<WindowOnlyPlayer>()> start;
};

template <class Manager>
std::unique_ptr<CMediaControl> Make() {
  return std::make_unique<Manager>();
}

const Player kMusicMatch{"MusicMatch", Make<CMusicMatchPlayerManager>, [] { return players::MakeMusicMatch(); }};
const Player kRealPlayer{"RealPlayer", Make<CRealPlayerManager>, players::MakeRealPlayer};
const Player kSonique{"Sonique", Make<CSoniquePlayerManager>, players::MakeSonique};
const Player kSonique2{"Sonique 2", Make<CSonique2PlayerManager>, players::MakeSonique2};

TEST(WindowTitleManagers, TheWindowTextGivesArtistAndTitle) {
  struct Case {
    const Player& player;
    std::u16string window;
    std::u16string artist;
    std::u16string title;
  };
  // For Sonique, a name ending in ".mp3" is looked for by case: "Song.mp3" loses the ending,
  // "Song.MP3" keeps it. For Sonique 2 the title begins two characters after the separator. In
  // "Band / Song" the slash is at 5 and the title at 7; in "/Song" the slash is at 0, so the title
  // begins at 2 and reads "ong".
  const Case cases[] = {
      {kMusicMatch, u"\"Song\" by Band - MusicMatch", u"Band", u"Song"},
      {kMusicMatch, u"\" Song \" by  Band  - MusicMatch", u"Band", u"Song"},
      {kMusicMatch, u"-", u"", u""},
      // Without '" by ' the first and last characters go before the split.
      {kMusicMatch, u"Band - Song - MusicMatch", u"and", u"Son"},
      {kMusicMatch, u"MusicMatch", u"", u""},
      {kRealPlayer, u"RealPlayer: Band - Song", u"Band", u"Song"},
      {kRealPlayer, u"RealPlayer", u"", u"RealPlayer"},
      {kRealPlayer, u"", u"", u""},
      {kSonique, u"Band - Song.mp3 - sonique", u"Band", u"Song"},
      {kSonique, u"Song.mp3 - sonique", u"", u"Song"},
      {kSonique, u"track01.mp3 - Band / Song ", u"Band", u"Song "},  // nothing trimmed
      {kSonique, u"track01.mp3 - Band-Song", u"Band", u"Song"},
      {kSonique, u"Song.MP3 - sonique", u"", u"Song.MP3"},
      {kSonique2, u"Sonique: Band / Song", u"Band", u"Song"},
      {kSonique2, u"Sonique", u"", u"Sonique"},
      {kSonique2, u"Sonique:", u"", u""},
      {kSonique2, u"Sonique: /Song", u"", u"ong"},
      {kSonique2, u"Sonique: Band - Song", u"Band", u"Song"},
  };
  platform::TestMachine machine;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.player.name) + ": " + std::string(c.window.begin(), c.window.end()));
    const auto player = c.player.start();
    ASSERT_TRUE(player->Start());
    // Replaces the title the player set itself, so that the manager reads exactly the text of the
    // case.
    SetWindowTextW(player->MainWindow(), c.window.c_str());
    const auto manager = c.player.manager();
    manager->SetPlayerWindow(player->MainWindow());
    TrackInfo info;
    // A title has no album, so Update must clear this one instead of leaving it from an earlier
    // track.
    info.album = u"stale";
    EXPECT_EQ(manager->Update(&info), 1);
    EXPECT_EQ(info.artist.Str(), c.artist);
    EXPECT_EQ(info.title.Str(), c.title);
    EXPECT_TRUE(info.album.IsEmpty());
    EXPECT_EQ(manager->Update(nullptr), 1);
  }
}

// The title is written by the simulated player and read by the manager, so the two must agree on
// each player's format.
TEST(WindowTitleManagers, ThePlayersOwnTitlesReadBack) {
  platform::TestMachine machine;
  for (const Player* p : {&kMusicMatch, &kRealPlayer, &kSonique, &kSonique2}) {
    SCOPED_TRACE(p->name);
    const auto player = p->start();
    ASSERT_TRUE(player->Start());
    player->Play({u"Song", u"Band", u"", 1, 180, 0, u""});
    const auto manager = p->manager();
    manager->SetPlayerWindow(player->MainWindow());
    TrackInfo info;
    manager->Update(&info);
    EXPECT_EQ(info.artist.Str(), u"Band");
    EXPECT_EQ(info.title.Str(), u"Song");
  }
}

// ClosePlayer returns 0 both when nothing runs and when a player refuses to close. It only asks:
// the program that stays gets one WM_CLOSE and is not destroyed. The list of started processes
// stays empty, so no helper program is launched to do the closing.
TEST(WindowTitleManagers, RealPlayerClosesEveryRealPlayerProgramAndNothingElse) {
  platform::TestMachine machine;
  CRealPlayerManager manager;
  EXPECT_EQ(manager.ClosePlayer(), 0);  // none runs
  EXPECT_TRUE(platform::ProcessLauncher::Current().Starts().empty());

  const auto first = players::MakeRealPlayer();
  const auto second = players::MakeRealPlayer();
  const auto other = players::MakeSonique();
  ASSERT_TRUE(first->Start());
  ASSERT_TRUE(second->Start());
  ASSERT_TRUE(other->Start());
  // A second window of the same program, which must be gone once that program has ended.
  const HWND wizard = second->AddWindow(u"GeminiWindowClass", u"RealPlayer Install Wizard");
  first->StayOnClose(true);  // its user keeps it open

  EXPECT_EQ(manager.ClosePlayer(), 0);
  EXPECT_TRUE(second->WaitUntilEnded(5000));
  EXPECT_FALSE(IsWindow(wizard));
  // The posted request reaches the one that stays too, and nothing more follows.
  for (int i = 0; i < 100 && first->Messages(WM_CLOSE).empty(); ++i) Sleep(10);
  // The request is posted, so it may arrive after ClosePlayer has returned. The loop above waits
  // for it for up to 100 times 10 ms, one second.
  EXPECT_EQ(first->Messages(WM_CLOSE).size(), 1u);
  EXPECT_TRUE(first->Messages(WM_DESTROY).empty());
  EXPECT_TRUE(first->Running());
  EXPECT_TRUE(other->Messages(WM_CLOSE).empty());
  EXPECT_TRUE(other->Running());
  EXPECT_TRUE(platform::ProcessLauncher::Current().Starts().empty());
}

// Without a window these managers return E_FAIL, unlike RealPlayer's. With one they send a single
// WM_CLOSE, which has arrived by the time ClosePlayer returns, so no wait is needed before the
// count.
TEST(WindowTitleManagers, TheOtherThreeCloseTheirWindowAsEveryManagerDoes) {
  platform::TestMachine machine;
  for (const Player* p : {&kMusicMatch, &kSonique, &kSonique2}) {
    SCOPED_TRACE(p->name);
    const auto manager = p->manager();
    EXPECT_EQ(manager->ClosePlayer(), E_FAIL);
    const auto player = p->start();
    ASSERT_TRUE(player->Start());
    manager->SetPlayerWindow(player->MainWindow());
    EXPECT_EQ(manager->ClosePlayer(), S_OK);
    EXPECT_EQ(player->Messages(WM_CLOSE).size(), 1u);
  }
}

}  // namespace
