// The log-on to the public X.25 network through its PAD, over a connected modem, before the
// packet exchange: wake the PAD, give the network user identity and password, set the PAD's
// parameters, and call the registration service's address. The dialogue's texts are the items of
// string resource 803; the identity and password are machine settings ("X25NUI",
// "X25Password", EnrollaSettings.h), held scrambled and sent as secrets.
#pragma once

#include "win/types.h"

class HayesDevice;

class X25 {
 public:
  static constexpr LONG kFailed = -108;
  static constexpr UINT kDialogueId = 803;

  explicit X25(HayesDevice* device) : device_(device) {}
  X25(const X25&) = delete;
  X25& operator=(const X25&) = delete;

  virtual void Reset() { device_ = nullptr; }
  virtual ~X25() = default;
  // 0 when logged on or when there is no connected device; kFailed when an awaited text does not
  // come in time, the user cancels, or the account is not set.
  virtual LONG Logon();

 private:
  // Sends item `item` with a carriage return.
  void SendItem(SHORT item);
  bool Await(SHORT item, LONG limit);

  HayesDevice* device_;
};
