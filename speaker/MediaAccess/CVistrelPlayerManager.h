// The manager of Vistrel. Vistrel's player object answers named properties as texts; the manager
// makes the object afresh for every update and lets it go when the update ends. Connecting makes
// the manager's own hidden window and tells the object its class name, so that Vistrel can send
// it messages; 0x4002 makes the next property read of an update answer empty. It supports no
// transport command.
#pragma once

#include "afx/MessageMap.h"
#include "atl/atlbase.h"
#include "speaker/MediaAccess/CHiddenWnd.h"
#include "speaker/MediaAccess/VistrelInterfaces.h"
#include "speaker/MediaAccess/WindowPlayerManager.h"

class CVistrelPlayerManager : public WindowPlayerManager, public CHiddenWnd {
 public:
  // Also initialises COM on the calling thread: the panel's user-interface thread, whose
  // WM_DESTROY balances it.
  CVistrelPlayerManager();
  // Closes the hidden window when it exists and lets go of the object.
  ~CVistrelPlayerManager() override;

  // Makes the hidden window (or keeps the one it has) and tells a new object its class name.
  // Connected with that call's result, or with the failure that kept the object from being made;
  // a failure of the call itself disconnects and gives 1.
  int Connect() override;
  // Closes the hidden window; Disconnected.
  void Disconnect() override;
  // Reads the state, the track time, number, artist and title from a new object: 1 when the
  // record was filled; 0 when Vistrel is stopped or a read failed, keeping what was written.
  int Update(TrackInfo* info) override;
  // A disconnected manager waits 500 ms and is Connected again while Vistrel's window exists,
  // NotRunning otherwise.
  ConnectionState GetState() override;

  // The named property of the update's object into `value`. 1 and an empty value without a call
  // when a skip was asked for; a failure lets go of the object.
  HRESULT ReadProperty(const char* name, CString& value);

  // The seconds a track-time text gives: minutes and seconds around its first colon, or the
  // number it begins with. Numbers are leading ASCII digits (none gives 0); a sum past the
  // largest int stays there.
  static int TrackSeconds(const CString& text);

 protected:
  // Vistrel's messages to the hidden window.
  LRESULT OnVistrelNotice(WPARAM wParam, LPARAM lParam);
  LRESULT OnSkipNextRead(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  // A new object, put into its running state and asked for the player interface into `object`;
  // the first failure otherwise. A creation that succeeds without an object leaves it null.
  static HRESULT CreateVistrel(CComPtr<IVistrelPlayer>& object);

  int skipNextRead_ = 0;
  CComPtr<IVistrelPlayer> vistrel_;
  CString hiddenClassName_;
};
