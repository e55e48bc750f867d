// Device I/O control: a request with a control code sent to the driver behind a handle.
#pragma once

#include "win/kernel.h"
#include "win/types.h"

// Synchronous only: lpOverlapped must be null. The output buffer carries data both ways (Kernel
// Streaming passes a SET's value in it). Fails with ERROR_INVALID_FUNCTION on a handle whose
// object takes no control requests, and with the driver's error otherwise.
BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize, LPVOID lpOutBuffer,
                     DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped);
