// The co-installer's exports. The device installation must go on whatever happens here, so
// every path answers NO_ERROR and nothing is shown or logged.
#include "Coinstaller/LocationInfo.h"
#include "Coinstaller/SpeakerSetup.h"
#include "win/errors.h"
#include "win/module.h"

#define COINST_EXPORT extern "C" __attribute__((visibility("default")))

COINST_EXPORT BOOL DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/) { return TRUE; }

COINST_EXPORT DWORD Sonavel_CoInstaller(DI_FUNCTION installFunction, HDEVINFO deviceInfoSet,
                                        PSP_DEVINFO_DATA deviceInfoData, PCOINSTALLER_CONTEXT_DATA /*context*/) {
  if (installFunction != DIF_NEWDEVICEWIZARD_FINISHINSTALL) return NO_ERROR;
  try {
    std::u16string location = coinst::ReadLocationInformation(deviceInfoSet, deviceInfoData);
    if (!location.empty()) coinst::ConfigureSpeakersFor(location);
  } catch (...) {
    // Resources are released by their owners on the way out.
  }
  return NO_ERROR;
}
