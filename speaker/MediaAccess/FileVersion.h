// The fixed file version of a program file, by which the managers decide what its player offers.
#pragma once

#include "win/types.h"

// dwFileVersionMS of the file's version resource; 0 when the file, its resource or the fixed
// part cannot be read.
DWORD FileVersionMS(LPCWSTR path);
