/*
 * Stands in for the system's mail library and records each message a program sends. Install puts a
 * file in the system folder, registers the MAPISendMail entry point and writes the profile value.
 * A call to that entry point goes to the current machine's MailSystem, where Send copies the
 * message, picks a result and stores both. One mutex guards the queued results and the sent list.
 */
#include "platform/mapi/MailSystem.h"

#include "platform/modules/SystemModules.h"
#include "win/files.h"
#include "win/kernel.h"
#include "win/profile.h"
#include "win/user.h"

namespace platform {

namespace {

// Keeps a null pointer apart from an empty string, so a test can tell a field left out from one
// sent blank.
std::optional<std::string> MailText(LPCSTR text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

std::optional<MailRecipient> Recipient(const MapiRecipDesc* recipient) {
  if (recipient == nullptr) return std::nullopt;
  return MailRecipient{recipient->ulRecipClass, MailText(recipient->lpszName), MailText(recipient->lpszAddress)};
}

// A free function, since a program calls through a plain function pointer. The mail system is
// looked up at each call, so it is that of the machine current at the time.
ULONG MachineMapiSendMail(LHANDLE session, ULONG_PTR parent, lpMapiMessage message, FLAGS flags, ULONG reserved) {
  return Machine::Current().Get<MailSystem>().Send(session, parent, message, flags, reserved);
}

std::u16string LibraryPath() {
  WCHAR folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return std::u16string(folder, length) + u"\\" + MailSystem::kLibrary;
}

}  // namespace

void MailSystem::Install() {
  // The file stays empty; the callable function is registered with SystemModules below.
  const HANDLE file =
      CreateFileW(LibraryPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  Machine::Current().Get<SystemModules>().AddModule(
      kLibrary, {{"MAPISendMail", reinterpret_cast<FARPROC>(&MachineMapiSendMail)}});
  SetProfileValue(1);
}

void MailSystem::SetProfileValue(int value) {
  // Digits and a minus sign are ASCII, so widening them one by one gives the right UTF-16 text.
  const std::string digits = std::to_string(value);
  WritePrivateProfileStringW(u"Mail", u"MAPI", std::u16string(digits.begin(), digits.end()).c_str(), u"WIN.INI");
}

void MailSystem::RemoveFile() { DeleteFileW(LibraryPath().c_str()); }

// Results are handed out oldest first, one for each later Send that has a message.
void MailSystem::QueueResult(ULONG result) {
  std::lock_guard<std::mutex> lock(mutex_);
  results_.push_back(result);
}

std::vector<SentMail> MailSystem::Sent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sent_;
}

ULONG MailSystem::Send(LHANDLE session, ULONG_PTR parent, const MapiMessage* message, FLAGS flags, ULONG reserved) {
  SentMail mail;
  mail.session = session;
  mail.parent = reinterpret_cast<HWND>(parent);
  mail.flags = flags;
  mail.reserved = reserved;
  // Window state is taken during the call, because the program may enable the window or move the
  // focus once the call returns.
  mail.parentEnabled = mail.parent != nullptr && IsWindowEnabled(mail.parent) != FALSE;
  mail.focus = GetFocus();
  if (message != nullptr) {
    mail.subject = MailText(message->lpszSubject);
    mail.noteText = MailText(message->lpszNoteText);
    mail.messageType = MailText(message->lpszMessageType);
    mail.dateReceived = MailText(message->lpszDateReceived);
    mail.conversationId = MailText(message->lpszConversationID);
    mail.messageFlags = message->flFlags;
    mail.originator = Recipient(message->lpOriginator);
    // A null array yields no recipients, whatever the count says.
    for (ULONG i = 0; message->lpRecips != nullptr && i < message->nRecipCount; ++i)
      mail.recipients.push_back(*Recipient(&message->lpRecips[i]));
    mail.fileCount = message->nFileCount;
  }
  // Taken after the copying and the window calls, so the lock covers just the queue and the list.
  std::lock_guard<std::mutex> lock(mutex_);
  mail.result = message == nullptr ? MAPI_E_FAILURE : SUCCESS_SUCCESS;
  // A null message fails without using up a queued result. With one result queued, a null message
  // gets MAPI_E_FAILURE, the next real one the queued result and the one after SUCCESS_SUCCESS.
  if (message != nullptr && !results_.empty()) {
    mail.result = results_.front();
    results_.pop_front();
  }
  sent_.push_back(mail);
  return mail.result;
}

}  // namespace platform
