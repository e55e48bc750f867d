// The paint cycle's bookkeeping: which part of a window waits to be painted.
#pragma once

#include "platform/user/Window.h"
#include "platform/user/WindowManager.h"

namespace platform {

// Adds a rectangle (client coordinates; null for the whole client area) to the window's update
// area; the caller wakes waiting threads afterwards.
void InvalidateLocked(WindowManager& manager, const WindowManager::Locked& locked, Window& window, const RECT* rect,
                      bool erase);

// For BeginPaint: the update area's bounding rectangle and whether it asks for erasing; the
// window counts as painted from now on. False for a window that is not there.
bool TakeUpdateArea(HWND hwnd, RECT& area, bool& erase);

}  // namespace platform
