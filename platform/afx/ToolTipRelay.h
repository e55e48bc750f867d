// The framework's tool tips: one tip per thread, shared by the windows that enabled tool tips.
// The tool is the child control under the mouse; the window that enabled tips answers for it.
#pragma once

#include "win/user.h"

namespace afx {

// A message on its way through `parent` (which enabled tool tips): a mouse message makes the
// child it reached the tip's tool and is relayed to the tip.
void RelayToToolTip(HWND parent, const MSG& msg);
// `parent` stops showing tips: its tool goes and a showing tip closes.
void DropToolTip(HWND parent);

}  // namespace afx
