// Test control: the proxy credential dialogs InternetErrorDlg shows. Each is recorded with its
// owner and the proxy it names; tests queue what the user does: a user name and password typed
// into their boxes and OK clicked, or Cancel. With nothing queued the dialog is cancelled; in
// manual mode nothing is played and a test thread drives the dialog with the machine's Input.
#pragma once

#include <string>

#include "platform/machine/Machine.h"
#include "platform/user/UiScript.h"
#include "win/types.h"

namespace platform {

struct ShownProxyLogin {
  HWND owner = nullptr;
  HWND window = nullptr;
  std::u16string proxy;
};

struct ProxyLoginAction {
  bool cancel = true;
  std::u16string user;
  std::u16string password;
};

class ProxyLoginDialogs : public Machine::Component, public UiScript<ShownProxyLogin, ProxyLoginAction> {
 public:
  void QueueLogin(std::u16string user, std::u16string password) {
    Queue(ProxyLoginAction{false, std::move(user), std::move(password)});
  }
  void QueueCancel() { Queue(ProxyLoginAction{}); }
};

}  // namespace platform
