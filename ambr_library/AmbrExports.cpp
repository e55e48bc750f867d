/*
 * Exports the manager's factory and two driver entry points that just report success.
 */
#include "ambr_library/AmbrExports.h"


extern "C" {

ambr::AMBRManager* CreateAMBRManager() { return ambr::AMBRManager::Create(); }

NTSTATUS DllInitialize(PUNICODE_STRING) { return STATUS_SUCCESS; }

NTSTATUS DllUnload() { return STATUS_SUCCESS; }
}
