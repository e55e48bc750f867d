// What a waiting transfer (modem or network) does between its steps, so that the windows stay
// live and the progress dialog's Cancel is seen. All on the user-interface thread.
#pragma once

#include "afx/CWnd.h"
#include "win/types.h"

using TransferIdleCallback = void (*)(CWnd* window);

// Set by the progress dialog's Cancel; cleared by a sending flow before it starts.
extern BYTE TransferCancelFlag;

// Installs the idle callback and the window it is given; (nullptr, nullptr) removes it.
void SetTransferIdleCallback(TransferIdleCallback callback, CWnd* window);

// One idle step: the callback, then (unless the user cancelled) the waiting messages and the
// application's idle work. True, with `cancelled` set when given, when the user cancelled.
bool RunTransferIdle(bool* cancelled = nullptr);
