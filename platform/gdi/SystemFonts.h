// The fonts of the non-client metrics (caption, menu, status, message), as the system's own
// windows draw with them, at the screen's DPI.
#pragma once

#include "win/gdi.h"

namespace platform {

// A new font the caller deletes; the metrics' 500-byte form where the 504-byte one is refused.
HFONT CreateSystemFont(LOGFONTW NONCLIENTMETRICSW::*which);

}  // namespace platform
