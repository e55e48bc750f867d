// Test control: the print dialogs programs show on the machine, each recorded with its owner and
// the printer it offered. Tests queue the user's answer, OK (the Print button clicked) or
// Cancel (Esc pressed), played when the dialog first waits for input; with nothing queued the
// dialog is cancelled. In manual mode nothing is played.
#pragma once

#include <string>

#include "platform/machine/Machine.h"
#include "platform/user/UiScript.h"
#include "win/types.h"

namespace platform {

struct ShownPrintDialog {
  HWND owner = nullptr;
  HWND window = nullptr;
  std::u16string printer;
  bool ownerEnabled = true;  // whether the owner took input while the dialog showed
};

struct PrintDialogAction {
  bool print = false;
};

class PrintDialogs : public Machine::Component, public UiScript<ShownPrintDialog, PrintDialogAction> {
 public:
  void QueuePrint() { Queue(PrintDialogAction{true}); }
  void QueueCancel() { Queue(PrintDialogAction{false}); }
};

}  // namespace platform
