// Making a dialog from its template: the dialog window, its font and base units, its
// controls in template order, then WM_INITDIALOG and the focus.
#pragma once

#include <optional>

#include "platform/resources/DialogTemplate.h"
#include "win/user.h"

namespace platform {

// The template of a dialog resource, or of a template in a loaded module's resource data; the
// last error is set when there is none or it does not parse.
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCWSTR name);
std::optional<DialogTemplate> DialogTemplateAt(LPCDLGTEMPLATEW at);

// Null, with the last error set, when a window could not be made (a control's class that is
// not registered among them) or the dialog destroyed itself while starting.
HWND CreateDialogFrom(HINSTANCE instance, const DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param);

}  // namespace platform
