// The control program's process-wide flags. Start-up sets them on the user-interface thread from
// the Windows version and the command line, and every pod status report sets g_bEffectAvailable;
// the pod threads read them, so each is an atomic byte.
#pragma once

#include <atomic>
#include <string>

#include "win/types.h"

extern std::atomic<bool> g_bVista;
extern std::atomic<bool> g_bWindows52;
extern std::atomic<bool> g_bHid64Hack;
extern std::atomic<bool> g_bEffectAvailable;

// Values of the user-interface thread alone.
// The product name: the speaker's mixer is named so, and its endpoint's friendly name holds it.
extern std::u16string g_strProductName;
// The selectors of the volume, bass and treble controls (VolumeControls); 0 names mute.
extern WORD g_wVolumeControl;
extern WORD g_wBassControl;
extern WORD g_wTrebleControl;
