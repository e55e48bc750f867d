// Test control: the machine's mail system. Installed, it is the library "MAPI32.DLL" (a file in
// the system folder and a system library exporting MAPISendMail) and WIN.INI's [Mail] MAPI=1;
// each part can be taken away on its own. Every message handed to MAPISendMail is recorded
// field by field, with the parent window's enabled state and the focus during the call, and the
// call returns the next result a test queued (SUCCESS_SUCCESS when none waits).
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/mapi.h"

namespace platform {

struct MailRecipient {
  ULONG recipClass = 0;
  std::optional<std::string> name;  // nothing for a null pointer
  std::optional<std::string> address;
};

struct SentMail {
  LHANDLE session = 0;
  HWND parent = nullptr;
  FLAGS flags = 0;
  ULONG reserved = 0;
  std::optional<std::string> subject;
  std::optional<std::string> noteText;
  std::optional<std::string> messageType;
  std::optional<std::string> dateReceived;
  std::optional<std::string> conversationId;
  FLAGS messageFlags = 0;
  std::optional<MailRecipient> originator;
  std::vector<MailRecipient> recipients;
  ULONG fileCount = 0;
  bool parentEnabled = false;  // during the call
  HWND focus = nullptr;        // during the call
  ULONG result = 0;
};

class MailSystem : public Machine::Component {
 public:
  static constexpr char16_t kLibrary[] = u"MAPI32.DLL";

  // The library file, the system library and the profile value.
  void Install();
  // WIN.INI's [Mail] MAPI.
  void SetProfileValue(int value);
  // The file in the system folder alone (the system library stays loadable).
  void RemoveFile();
  void QueueResult(ULONG result);
  std::vector<SentMail> Sent() const;

  // The library's side.
  ULONG Send(LHANDLE session, ULONG_PTR parent, const MapiMessage* message, FLAGS flags, ULONG reserved);

 private:
  mutable std::mutex mutex_;
  std::deque<ULONG> results_;
  std::vector<SentMail> sent_;
};

}  // namespace platform
