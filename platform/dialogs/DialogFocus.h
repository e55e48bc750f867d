// Moving the focus inside a dialog, with the default push button following it: a push button
// that takes the focus shows itself as the default, and leaving push buttons gives the look
// back to the dialog's default button.
#pragma once

#include "win/user.h"

namespace platform {

void FocusDialogControl(HWND dialog, HWND control);
// The id DM_GETDEFID reports: DM_SETDEFID's, else the first default push button's; 0 for none.
int DefaultButtonId(HWND dialog);
// Clears keyboard cues of the dialog (UISF_ bits) once the user shows they use the keyboard.
void ShowKeyboardCues(HWND dialog, WORD cues);

}  // namespace platform
