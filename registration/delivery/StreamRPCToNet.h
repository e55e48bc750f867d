// The network registration transport: online, an asynchronous Internet handle, the service's URL
// through a locator document, a connection to the service, and the registration's XML-RPC calls.
// One transport serves one registration on the user-interface thread; every wait pumps messages
// and ends at the user's cancel (TransferCancelFlag).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "registration/delivery/EnrollaSettings.h"
#include "registration/delivery/WinInetLoader.h"
#include "win/wininet.h"

class Displayer;
class XmlRpcCall;
struct AsyncRequestContext;

// The built-in endpoints can be changed by the REG_SZ settings "LocatorURL" and "ServiceURL"
// (EnrollaSettings.h).

// The product code a registration text names: the four characters after "PROD:", else those at
// positions 4 to 7; fewer where the text ends sooner.
std::u16string ProductCodeOf(std::u16string_view registration);

class StreamRPCToNet {
 public:
  // The status line is not owned and may be null.
  explicit StreamRPCToNet(Displayer* status);
  virtual ~StreamRPCToNet();
  StreamRPCToNet(const StreamRPCToNet&) = delete;
  StreamRPCToNet& operator=(const StreamRPCToNet&) = delete;

  // Everything up to an open connection to the service; the locator URL may be empty.
  bool Connect(const std::u16string& locatorUrl);
  bool GenerateRegToken(const std::u16string& productCode, std::u16string& token);
  bool SendRegistration(const std::u16string& registration);
  bool AssociateDataWithRegistration(const std::u16string& productCode, const std::u16string& token,
                                     const std::u16string& name, const std::u16string& data);

  // The text and a new line on the status line, if any.
  void ShowStatus(std::u16string_view text);
  // The "RFTP" entry of that number, else the default text.
  void ShowStatusText(std::u16string_view defaultText, LONG number);
  // Closes and forgets every handle the transport holds.
  void ResetHandles();

  // The connected service's object path and whether it is reached over TLS.
  const std::u16string& ObjectPath() const { return path_; }
  bool Secure() const { return secure_ != 0; }

 private:
  // The service URL with its version; `inClear` tells that a locator read over plain http named it.
  bool FindServiceUrl(const std::u16string& locatorUrl, std::u16string& url, bool& inClear);
  // Leaves the locator's request handle open for reading, or none.
  void OpenLocator(const std::u16string& url);
  // The locator request sent until its answer is no proxy's demand the user met; false when it
  // cannot be read.
  bool SendLocatorRequest(AsyncRequestContext& context);
  void CloseLocator();
  bool Run(XmlRpcCall& call, const char* method);

  Displayer* status_;
  WinInetLoader loader_;
  HINTERNET internet_ = nullptr;
  HINTERNET connection_ = nullptr;
  HINTERNET locatorRequest_ = nullptr;
  HINTERNET locatorConnection_ = nullptr;
  std::unique_ptr<AsyncRequestContext> locatorContext_;
  bool locatorSecure_ = false;
  std::u16string path_;
  int secure_ = 0;
};
