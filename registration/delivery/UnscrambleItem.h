// The scrambled items of the page resources (the network account's secrets): a repeating-key
// XOR, the same routine both ways.
#pragma once

#include "win/types.h"

// Scrambles or unscrambles the text in place, up to its terminating NUL. For every unit below
// 0x1000 (all 8-bit text) the scrambled unit is 0x4000 or above, so a scrambled item never holds
// a NUL, carriage return or line feed that would cut it or split its string-table line.
void UnscrambleItem(WCHAR* text);
