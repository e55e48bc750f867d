/*
 * Builds window-only players that differ in window class, program path and title wording. Make
 * turns these texts into a PlayerSetup and a title function, and the WindowOnlyPlayer calls that
 * function when its playback changes. The public functions only supply the texts.
 */
#include "testing/players/TitlePlayers.h"

#include <string>
#include <utility>

namespace players {

namespace {

std::unique_ptr<WindowOnlyPlayer> Make(std::u16string windowClass, std::u16string executable, std::u16string idle,
                                       std::function<std::u16string(const Track&)> playing) {
  PlayerSetup setup;
  setup.windowClass = std::move(windowClass);
  setup.executable = std::move(executable);
  // The closure owns both values, because the player calls it long after Make has returned.
  auto format = [idle = std::move(idle), playing = std::move(playing)](const Track& track, Playback state) {
    // A paused track keeps its playing title.
    return state == Playback::Stopped ? idle : playing(track);
  };
  return std::make_unique<WindowOnlyPlayer>(std::move(setup), std::move(format));
}

}  // namespace

std::unique_ptr<WindowOnlyPlayer> MakeMusicMatch(bool older) {
  // Only the window class depends on the age; the program path and both titles are shared.
  return Make(older ? u"MMJB:MAINWND" : u"YMPFrame", u"C:\\Program Files\\MusicMatch\\mmjb.exe", u"MusicMatch",
              [](const Track& t) { return u"\"" + t.title + u"\" by " + t.artist + u" - MusicMatch"; });
}

std::unique_ptr<WindowOnlyPlayer> MakeRealPlayer() {
  return Make(u"GeminiWindowClass", u"C:\\Program Files\\Real\\RealPlayer\\realplay.exe", u"RealPlayer",
              [](const Track& t) { return u"RealPlayer: " + t.artist + u" - " + t.title; });
}

std::unique_ptr<WindowOnlyPlayer> MakeSonique() {
  return Make(u"Sonique Window Class", u"C:\\Program Files\\Sonique\\sonique.exe", u"sonique",
              [](const Track& t) { return t.artist + u" - " + t.title + u".mp3 - sonique"; });
}

std::unique_ptr<WindowOnlyPlayer> MakeSonique2() {
  return Make(u"Scarab WindowClass", u"C:\\Program Files\\Sonique2\\sonique2.exe", u"Sonique",
              [](const Track& t) { return u"Sonique: " + t.artist + u" / " + t.title; });
}

}  // namespace players
