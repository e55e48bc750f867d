// Windows sockets: the library's start and end for a program.
#pragma once

#include "win/types.h"

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;

// The 64-bit layout: the vendor pointer comes before the two texts.
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
using LPWSADATA = WSADATA*;

constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAEFAULT = 10014;
constexpr int SOCKET_ERROR = -1;

// Starts the library for the calling program; each success needs one WSACleanup. Returns 0 or
// the error (which WSAGetLastError does not report, as on Windows). Versions below 1.0 give
// WSAVERNOTSUPPORTED; newer ones than 2.2 get 2.2.
int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
// SOCKET_ERROR with WSANOTINITIALISED without a matching WSAStartup.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int iError);
