// The manager of Winamp: reads it and drives it through messages to its main window, and starts
// it to open a stream.
#pragma once

#include <initializer_list>

#include "speaker/MediaAccess/WindowPlayerManager.h"
#include "win/user.h"

class CWinAmpManager : public WindowPlayerManager {
 public:
  // The stream-URL request sent to Winamp, and the dwData of the WM_COPYDATA that answers it at
  // the panel's main dialog.
  static constexpr UINT kStreamUrlRequest = WM_USER + 101;
  // The longest URL an answer may carry, in characters.
  static constexpr DWORD kMaxAnswerLength = 2048;

  CWinAmpManager();

  // For three updates after the track number changes it hands back the last full update's
  // record; 1.
  int Update(TrackInfo* info) override;
  // Asks Winamp for the stream it plays and waits up to 3 seconds, taking no messages, for the
  // answer; empty without one or when the answer is no stream URL.
  CString GetCurrentStreamUrl() override;
  int SetCurrentStreamUrl(CString url) override;
  // Starts the installed winamp.exe with a stream URL; E_FAIL for anything else, without an
  // installation or when the start fails.
  int OpenUrl(CString url) override;
  // HKCU "Software\Winamp"'s default value; empty when missing.
  CString GetInstallDir() override;
  CString GetExeName() override;
  // Sent only in the play statuses where they mean something; 0 then, E_FAIL without a window.
  int FastForward() override;
  int Rewind() override;
  int Play() override;
  int NextTrack() override;
  int PreviousTrack() override;
  int Pause() override;
  int Stop() override;
  PlayState GetPlayState() override;

  // A WM_COPYDATA that reached the panel's main dialog from `sender`. Taken as the answer, and
  // TRUE, only while a request is under way, from a window of Winamp's own program, with
  // kStreamUrlRequest as its kind and UTF-16LE text of at most kMaxAnswerLength characters.
  BOOL OnStreamUrlAnswer(HWND sender, const COPYDATASTRUCT* data);

 private:
  // A WM_USER query; the answer as Winamp's 32-bit result.
  int Query(WPARAM wParam, LPARAM which);
  int SendIn(std::initializer_list<int> statuses, WPARAM command);
  bool FromWinamp(HWND sender);

  int pollCount_ = 0;
  TrackInfo cached_;
  int lastTrackNumber_ = -1;
  CString answeredUrl_;
  int answered_ = 0;
  bool requestPending_ = false;
};
