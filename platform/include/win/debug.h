// Debugger output and the debugger's presence, both kept by the machine.
#pragma once

#include "win/types.h"

void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);
BOOL IsDebuggerPresent();
void DebugBreak();
