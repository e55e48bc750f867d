// The control panel's process-wide values. Every start of the panel sets each of them
// (CQuenbyApp::InitInstance), so a run never sees what an earlier run in the same process left;
// a second instance, which may run in the same process on a simulated process of its own, sets
// only the start flags, the same for both on one machine, and leaves the running panel's values.
#pragma once

#include <atomic>

#include "afx/CString.h"
#include "win/gdi.h"
#include "win/types.h"

// Cleared by "TBNoHack" and on Windows before Vista; the bass and treble keys step the speaker's
// tone controls only while it is set.
extern std::atomic<bool> g_bTrebleBassHack;
// Media Center is installed; known only in a run that goes on to show the panel.
extern std::atomic<bool> g_bMediaCenter;

extern double g_dDpiScaleX;
extern double g_dDpiScaleY;
extern RECT g_rcWorkArea;
extern BLENDFUNCTION g_blendFunction;
// The executable's folder without a trailing backslash.
extern CString g_strAppFolder;

// The values of the user-interface thread that the panel's pieces share.
// The 16 x 16 form of icon 128: the notification-area icon.
extern HICON g_hTrayIcon;
// A level change or level-mode key happened in the last 5 seconds.
extern bool g_bLevelModeActive;
// The surround state last sent to the pod.
extern bool g_bSurroundActive;
// The mute state last shown in the level window.
extern bool g_bMuteShown;
// A pod status report has been handled since the pod last arrived.
extern bool g_bPodStatusSeen;
// The program has switched the pod's media-report mode on.
extern bool g_bMMReportSwitched;
// The pod's power state as last reported or toggled.
extern bool g_bPodPowerOn;
// The full-screen key last maximised the Windows Media Center window.
extern bool g_bMediaCenterMaximized;
// A short message is on the now-playing window: the track must not replace it.
extern bool g_bNowPlayingMessage;

// The single-instance mutex's name.
extern const WCHAR* const g_szMutexName;

// Every value above, and those of the device layer the panel's start owns, at its start value.
void ResetPanelGlobals();
// The flags every start sets from the command line and the Windows version.
void ResetStartFlags();
// The rest, which only a start that goes on to run the panel sets.
void ResetPanelValues();
