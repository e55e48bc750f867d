// What the kit's control classes share when they make and drive their windows.
#pragma once

#include <string_view>

#include "afx/CWnd.h"
#include "registration/kit/HgFont.h"
#include "win/types.h"

class HgWind;

// Creates window as a child of parent's window with the control id (-1: none). The rectangle is
// used as given. False, and no window, when the parent has none.
bool CreateControlWindow(CWnd& window, LPCWSTR className, std::u16string_view text, DWORD style, DWORD exStyle,
                         const RECT& rect, HgWind& parent, LONG controlId);

// Repaints the window at once, background first.
void RedrawNow(CWnd& window);

// The hand over a control whose flags ask for it (the WM_SETCURSOR answer): true when set.
bool SetHandCursorFor(DWORD flags);

// The colour a kit text takes: the system's window-text colour while high contrast applies, else
// the designed one.
HgColour KitTextColour(const HgColour& designed);

// Flags of the graphic and clear buttons.
namespace ClickAreaFlag {
constexpr DWORD kHandCursor = 0x200000;
constexpr DWORD kKeyboard = 0x800000;
}  // namespace ClickAreaFlag
