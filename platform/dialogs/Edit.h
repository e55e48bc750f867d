// The single-line "Edit" class, and the rich edit classes ("RichEdit20W", "RichEdit20A") that
// share its editing: the text is the window text, kept as the UTF-16 it was given.
#pragma once

#include "win/user.h"

namespace platform {

// Registers the rich edit classes for the calling program (once; later calls do nothing).
void RegisterRichEditClasses();

}  // namespace platform
