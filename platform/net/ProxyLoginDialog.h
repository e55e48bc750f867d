// The modal dialog that asks for the proxy's user name and password: a line naming the proxy,
// the two boxes, OK and Cancel.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "win/user.h"

namespace platform {

class ProxyLoginDialog {
 public:
  static constexpr int kMessage = 0x400;
  static constexpr int kUserBox = 0x401;
  static constexpr int kPasswordBox = 0x402;

  explicit ProxyLoginDialog(std::u16string proxy) : proxy_(std::move(proxy)) {}

  // The user name and password after OK; nullopt after Cancel or when the dialog could not show.
  std::optional<std::pair<std::u16string, std::u16string>> Run(HWND owner);

 private:
  static INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void Play();

  std::u16string proxy_;
  HWND dialog_ = nullptr;
  std::u16string user_;
  std::u16string password_;
};

}  // namespace platform
