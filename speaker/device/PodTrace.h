// The pod link's developer trace: one line to the debugger output, led by the source file and
// line that wrote it.
#pragma once

#include <source_location>

#include "win/types.h"

void PodTrace(const char16_t* format, DWORD value, std::source_location where = std::source_location::current());
void PodTrace(const char16_t* text, std::source_location where = std::source_location::current());
