// The calling thread's last common-dialog error, which CommDlgExtendedError reports.
#pragma once

#include "win/types.h"

namespace platform {

void SetCommDlgError(DWORD error);

}  // namespace platform
