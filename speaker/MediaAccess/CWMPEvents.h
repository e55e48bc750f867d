// The sink of Windows Media Player's events: the play state and the player's switch back to the
// control go into the process-wide values its manager reads.
#pragma once

#include "atl/atlcom.h"
#include "speaker/MediaAccess/WMPInterfaces.h"

class CWMPEvents : public CComObjectRootEx<CComSingleThreadModel>, public IWMPEvents {
 public:
  BEGIN_COM_MAP(CWMPEvents)
  COM_INTERFACE_ENTRY(IWMPEvents)
  END_COM_MAP()

  void OpenStateChange(long NewState) override;
  void PlayStateChange(long NewState) override;
  void MediaChange(IDispatch* Item) override;
  void SwitchedToPlayerApplication() override;
  void SwitchedToControl() override;
  void PlayerDockedStateChange() override;
  void PlayerReconnect() override;
};
