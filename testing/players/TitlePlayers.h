// The players known only by their main window's title, each in its own title form while a track
// plays and titled with its name otherwise. A test sets any other title with SetWindowTextW.
#pragma once

#include <memory>

#include "testing/players/WindowOnlyPlayer.h"

namespace players {

// '"Title" by Artist - MusicMatch', window class "YMPFrame" (`older`: "MMJB:MAINWND").
std::unique_ptr<WindowOnlyPlayer> MakeMusicMatch(bool older = false);
// "RealPlayer: Artist - Title", window class "GeminiWindowClass", program "realplay.exe"; its
// other windows of that class are titled "Message Center" or "RealPlayer Install Wizard".
std::unique_ptr<WindowOnlyPlayer> MakeRealPlayer();
// "Artist - Title.mp3 - sonique", window class "Sonique Window Class".
std::unique_ptr<WindowOnlyPlayer> MakeSonique();
// "Sonique: Artist / Title", window class "Scarab WindowClass".
std::unique_ptr<WindowOnlyPlayer> MakeSonique2();

}  // namespace players
