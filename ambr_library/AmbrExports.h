// What the library exports to the host driver.
#pragma once

#include "ambr_library/AMBRManager.h"
#include "win/ntkernel.h"

extern "C" {
// A new manager with the default settings, or null when memory runs out.
ambr::AMBRManager* CreateAMBRManager();
NTSTATUS DllInitialize(PUNICODE_STRING registryPath);
NTSTATUS DllUnload();
}
