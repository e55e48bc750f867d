// The machine's Internet state and settings: whether it has a network, the user's offline mode,
// the transfer time-outs and the certificate authorities it trusts (the host's bundle and roots a
// test adds), with the test controls that change them. The proxy comes from the user's
// "Internet Settings" in the registry.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/types.h"

namespace platform {

class InternetSettings : public Machine::Component {
 public:
  // The key under HKEY_CURRENT_USER whose "ProxyEnable" and "ProxyServer" a session with the
  // preconfigured access type reads.
  static constexpr const char16_t* kKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

  // Test controls.
  void SetNetworkPresent(bool present);
  // InternetAttemptConnect fails with this error (0: it succeeds while a network is present).
  void FailAttemptConnect(DWORD error);
  // Going online through INTERNET_OPTION_CONNECTED_STATE is refused.
  void RefuseGoingOnline(bool refuse);
  void SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive);
  // A PEM certificate trusted as a root from now on.
  void AddTrustedRoot(std::string pem);

  bool NetworkPresent() const;
  bool Offline() const;
  // False when going online is refused.
  bool SetOffline(bool offline);
  // ERROR_SUCCESS or the error InternetAttemptConnect reports.
  DWORD AttemptConnect() const;
  std::chrono::milliseconds ConnectTimeout() const;
  std::chrono::milliseconds ReceiveTimeout() const;
  // The host's bundle followed by the roots tests added, in PEM.
  std::string TrustedRoots() const;

 private:
  mutable std::mutex mutex_;
  bool network_ = true;
  bool offline_ = false;
  bool refuseOnline_ = false;
  DWORD attemptError_ = 0;
  std::chrono::milliseconds connectTimeout_{60000};
  std::chrono::milliseconds receiveTimeout_{30000};
  std::vector<std::string> roots_;
};

}  // namespace platform
