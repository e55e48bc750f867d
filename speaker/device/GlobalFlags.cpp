/*
 * Defines the process-wide values as they stand until something assigns them.
 */
#include "speaker/device/GlobalFlags.h"

std::atomic<bool> g_bVista{false};
std::atomic<bool> g_bWindows52{false};
std::atomic<bool> g_bHid64Hack{true};
std::atomic<bool> g_bEffectAvailable{false};

std::u16string g_strProductName = u"Sonavel";
WORD g_wVolumeControl = 1;
WORD g_wBassControl = 2;
WORD g_wTrebleControl = 3;
