#include "speaker/device/GlobalFlags.h"

std::atomic<bool> g_bWindows52{false};
std::atomic<bool> g_bHid64Hack{true};
std::atomic<bool> g_bEffectAvailable{false};
