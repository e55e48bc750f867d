// Small helpers over the system the kit and the wizard share.
#pragma once

#include "win/types.h"

// The code when it is not 0, else the thread's last error.
DWORD ErrorCodeOrLastError(DWORD code);
// The platform id of the system version query; 0 when the query fails.
DWORD GetPlatformId();

// The kit's and the wizard's trace output: deliberately silent.
template <class... Args>
inline void Trace(const Args&...) {}
