/*
 * Starts Winsock 1.1 and, on success, tells the application object that sockets are running.
 */
#include "afx/AfxSock.h"

#include "afx/CWinApp.h"

BOOL AfxSocketInit(WSADATA* lpwsaData) {
  WSADATA data{};
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return FALSE;
  if (lpwsaData != nullptr) *lpwsaData = data;
  if (CWinApp* app = AfxGetApp()) app->NoteSocketsStarted();
  return TRUE;
}
