// The framework's start of Windows sockets.
#pragma once

#include "win/winsock.h"

// Starts sockets 1.1 for the program (and fills lpwsaData when given); FALSE when they cannot
// be started.
BOOL AfxSocketInit(WSADATA* lpwsaData = nullptr);
