// The pod link's developer trace: one line to the debugger output, led by the source file and
// line that wrote it.
#pragma once

#include "win/types.h"

void PodTrace(const char16_t* format, DWORD value, const char* file = __builtin_FILE(), int line = __builtin_LINE());
void PodTrace(const char16_t* text, const char* file = __builtin_FILE(), int line = __builtin_LINE());
