// The skin-art rule: every art file lives in the "Art" folder beside the program; a missing one
// closes the panel and tells the user, once a run, that the installation is corrupt.
#pragma once

#include "speaker/panel/PngBitmap.h"
#include "win/user.h"

// Set once the corrupt-installation box was shown in this run.
extern bool g_bInstallErrorShown;

// Loads g_strAppFolder + `artLiteral` (which begins with a backslash) into `bitmap` on a DC of
// `window`, of the screen while the loading object has no window yet.
void LoadSkinArt(PngBitmap& bitmap, LPCWSTR artLiteral, HWND window = nullptr);
// The same file loaded on a DC of `window` without the rule: a missing or broken file leaves
// `bitmap` empty and the panel running.
void LoadArtQuietly(PngBitmap& bitmap, LPCWSTR artLiteral, HWND window);
