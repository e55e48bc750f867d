#include "platform/dialogs/ControlPainting.h"

namespace platform {

void PaintButton(HWND hwnd) { ValidateRect(hwnd, nullptr); }
void PaintStatic(HWND hwnd) { ValidateRect(hwnd, nullptr); }

}  // namespace platform
