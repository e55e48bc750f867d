// The framework's start of Windows sockets.
#pragma once

#include "win/winsock.h"

// Starts sockets 1.1 for the program (and fills lpwsaData when given); FALSE when they cannot
// be started. The application's end (AfxWinMain) ends each start it made.
BOOL AfxSocketInit(WSADATA* lpwsaData = nullptr);
