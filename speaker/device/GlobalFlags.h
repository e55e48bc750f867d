// The control program's process-wide flags. Start-up sets them on the user-interface thread from
// the Windows version and the command line, and every pod status report sets g_bEffectAvailable;
// the pod threads read them, so each is an atomic byte.
#pragma once

#include <atomic>

extern std::atomic<bool> g_bWindows52;
extern std::atomic<bool> g_bHid64Hack;
extern std::atomic<bool> g_bEffectAvailable;
