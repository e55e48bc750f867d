/*
 * Keeps a player's connection as a window handle and a state. SetPlayerWindow has to come before
 * Connect, which only checks that handle and does not search for the player. Disconnect drops the
 * handle, so connecting again needs a new one.
 */
#include "speaker/MediaAccess/WindowPlayerManager.h"

#include "speaker/device/CvTrace.h"
#include "win/errors.h"
#include "win/user.h"

WindowPlayerManager::WindowPlayerManager(const Identity& identity)
    : CMediaControl(identity.playerId), className_(identity.className), disconnectWord_(identity.disconnectWord) {
  SetWindowClass(identity.windowClass);
  SetDisplayName(identity.displayName);
}

int WindowPlayerManager::Connect() {
  CvTrace(u"%s: Connect\n", className_);
  const bool held = playerWindow_ != nullptr;
  if (held) state_ = Connected;
  CvTrace(u"%s: Done Connect\n", className_);
  return held ? S_OK : 1;
}

void WindowPlayerManager::Disconnect() {
  CvTrace(u"%s: %s\n", className_, disconnectWord_);
  playerWindow_ = nullptr;
  state_ = Disconnected;
  CvTrace(u"%s: Done Disconnect\n", className_);
}

CMediaControl::ConnectionState WindowPlayerManager::GetState() {
  // The search runs only while Disconnected: Connected is returned even after the window has gone,
  // and NotRunning stays until a Connect or SetState changes it.
  if (state_ == Disconnected && FindWindowW(windowClass_, nullptr) == nullptr) state_ = NotRunning;
  return state_;
}

void WindowPlayerManager::SetState(ConnectionState state) { state_ = state; }
HWND WindowPlayerManager::GetPlayerWindow() { return playerWindow_; }
void WindowPlayerManager::SetPlayerWindow(HWND window) { playerWindow_ = window; }

CString WindowPlayerManager::ReadPlayerTitle() const {
  WCHAR text[520] = {};
  const int length = GetWindowTextW(playerWindow_, text, 520);
  // The buffer holds 519 characters and the terminator, so a longer title is cut there.
  return CString(text, length > 0 ? length : 0);
}
