// What the library exports to the host driver. The shared library hides everything else.
#pragma once

#include "ambr_library/AMBRManager.h"
#include "win/ntkernel.h"

#define AMBR_EXPORT __attribute__((visibility("default")))

extern "C" {
// A new manager with the default settings, or null when memory runs out.
AMBR_EXPORT ambr::AMBRManager* CreateAMBRManager();
AMBR_EXPORT NTSTATUS DllInitialize(PUNICODE_STRING registryPath);
AMBR_EXPORT NTSTATUS DllUnload();
}
