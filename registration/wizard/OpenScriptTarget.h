// Opens a link that a page script or a server names: only web and mail addresses reach the
// shell, since script texts can come from downloads and modem servers.
#pragma once

#include <string_view>

#include "win/types.h"

// An http, https or mailto URL (scheme in any case) opens with the shell's "open" verb without
// activation; anything else is refused and traced. True when the shell started something.
bool OpenScriptTarget(HWND owner, std::u16string_view target);
