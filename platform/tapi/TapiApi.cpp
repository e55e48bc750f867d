// The line functions, on the machine's telephony.
#include "platform/machine/Machine.h"
#include "platform/tapi/TapiLines.h"
#include "win/tapi.h"

namespace {
// The component is looked up on every call, so each function acts on whichever machine is current
// at that moment.
platform::TapiLines& Lines() { return platform::Machine::Current().Get<platform::TapiLines>(); }
}  // namespace

// The instance handle and application name are ignored; errors and results come straight from
// Initialize.
LONG lineInitialize(LPHLINEAPP lphLineApp, HINSTANCE, LINECALLBACK lpfnCallback, LPCSTR, LPDWORD lpdwNumDevs) {
  return Lines().Initialize(lphLineApp, lpfnCallback, lpdwNumDevs);
}

LONG lineShutdown(HLINEAPP hLineApp) { return Lines().Shutdown(hLineApp); }

LONG lineNegotiateAPIVersion(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPILowVersion, DWORD dwAPIHighVersion,
                             LPDWORD lpdwAPIVersion, LPLINEEXTENSIONID lpExtensionID) {
  // The extension ID is zeroed before negotiation, so it is written even when Negotiate then
  // returns an error.
  if (lpExtensionID != nullptr) *lpExtensionID = LINEEXTENSIONID{};
  return Lines().Negotiate(hLineApp, dwDeviceID, dwAPILowVersion, dwAPIHighVersion, lpdwAPIVersion);
}

LONG lineGetDevCapsW(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPIVersion, DWORD dwExtVersion,
                     LPLINEDEVCAPS lpLineDevCaps) {
  // Negotiation hands out an all-zero extension ID, meaning no extensions, so any extension
  // version but 0 is refused before the handles are looked at.
  if (dwExtVersion != 0) return LINEERR_INCOMPATIBLEEXTVERSION;
  return Lines().GetDevCaps(hLineApp, dwDeviceID, dwAPIVersion, lpLineDevCaps);
}

LONG lineOpen(HLINEAPP hLineApp, DWORD dwDeviceID, LPHLINE lphLine, DWORD dwAPIVersion, DWORD dwExtVersion,
              DWORD_PTR dwCallbackInstance, DWORD dwPrivileges, DWORD dwMediaModes,
              const LINECALLPARAMS* lpCallParams) {
  if (dwExtVersion != 0) return LINEERR_INCOMPATIBLEEXTVERSION;
  return Lines().Open(hLineApp, dwDeviceID, lphLine, dwAPIVersion, dwCallbackInstance, dwPrivileges, dwMediaModes,
                      lpCallParams);
}

LONG lineClose(HLINE hLine) { return Lines().Close(hLine); }

LONG lineTranslateAddressW(HLINEAPP hLineApp, DWORD dwDeviceID, DWORD dwAPIVersion, LPCWSTR lpszAddressIn,
                           DWORD dwCard, DWORD, LPLINETRANSLATEOUTPUT lpTranslateOutput) {
  return Lines().Translate(hLineApp, dwDeviceID, dwAPIVersion, lpszAddressIn, dwCard, lpTranslateOutput);
}

// The country code is ignored. A positive result is a request ID whose outcome arrives later as
// LINE_REPLY; a negative one is an immediate error.
LONG lineMakeCallW(HLINE hLine, LPHCALL lphCall, LPCWSTR lpszDestAddress, DWORD, const LINECALLPARAMS* lpCallParams) {
  return Lines().MakeCall(hLine, lphCall, lpszDestAddress, lpCallParams);
}

// The user-to-user data and its size are dropped. As with lineMakeCallW, a positive result is a
// request ID.
LONG lineDrop(HCALL hCall, LPCSTR, DWORD) { return Lines().Drop(hCall); }

LONG lineDeallocateCall(HCALL hCall) { return Lines().Deallocate(hCall); }

LONG lineGetCallStatus(HCALL hCall, LPLINECALLSTATUS lpCallStatus) { return Lines().GetCallStatus(hCall, lpCallStatus); }

// The address ID is ignored; dwSelect decides whether the line or the call handle is used.
LONG lineGetIDW(HLINE hLine, DWORD, HCALL hCall, DWORD dwSelect, LPVARSTRING lpDeviceID, LPCWSTR lpszDeviceClass) {
  return Lines().GetId(hLine, hCall, dwSelect, lpDeviceID, lpszDeviceClass);
}
