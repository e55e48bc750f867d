// The dialog class, "#32770", whose procedure is the dialog manager's.
#include "platform/user/WindowClasses.h"

namespace platform {
namespace {

struct DialogClass {
  DialogClass() {
    WNDCLASSEXW description{};
    description.cbSize = sizeof(description);
    description.style = CS_DBLCLKS | CS_SAVEBITS;
    description.lpfnWndProc = &DefDlgProcW;
    description.cbWndExtra = DLGWINDOWEXTRA;
    description.lpszClassName = u"#32770";
    WindowClasses::AddSystemClass(description);
  }
};
const DialogClass kDialogClass;

}  // namespace
}  // namespace platform
