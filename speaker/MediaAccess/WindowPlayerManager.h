// A manager that knows its player by its main window alone: connected while it holds the
// window the processor handed it, with the connect and disconnect traces named after the
// manager's class. The base of every player's manager; those that reach their player in other
// ways override the connection.
#pragma once

#include "speaker/MediaAccess/CMediaControl.h"

class WindowPlayerManager : public CMediaControl {
 public:
  struct Identity {
    LPCWSTR className;  // the manager's class, for its traces
    int playerId;
    LPCWSTR windowClass;
    LPCWSTR displayName;
    LPCWSTR disconnectWord = u"Disconnect";  // the first word of the disconnect trace
  };

  explicit WindowPlayerManager(const Identity& identity);

  // S_OK and Connected with a player window; 1, the state unchanged, without one.
  int Connect() override;
  // Drops the window and ends Disconnected.
  void Disconnect() override;
  // Disconnected becomes NotRunning once no window of the player's class is left.
  ConnectionState GetState() override;
  void SetState(ConnectionState state) override;
  HWND GetPlayerWindow() override;
  void SetPlayerWindow(HWND window) override;

 protected:
  // The player window's text as far as a 520-character buffer takes it; empty without a window.
  CString ReadPlayerTitle() const;

 private:
  LPCWSTR className_;
  LPCWSTR disconnectWord_;
};
