// E-mail registration through Simple MAPI: one message from the sender to the registration
// service's address, handed to the user's mail system.
#pragma once

#include <string>

class MAPIMailer {
 public:
  static constexpr int kTextLength = 256;  // characters kept of each address and the subject

  MAPIMailer();
  virtual ~MAPIMailer();
  MAPIMailer(const MAPIMailer&) = delete;
  MAPIMailer& operator=(const MAPIMailer&) = delete;

  // Whether Simple MAPI is usable (IsMapiAvailable).
  virtual bool CanSend();
  virtual void SetSpare(void* spare) { spare_ = spare; }
  // Each text is copied, at most kTextLength characters of it.
  virtual void SetAddresses(const char16_t* senderName, const char16_t* recipientAddress, const char16_t* subject);
  // The body is not copied; an owned body (made with new[]) is freed when replaced or with the
  // mailer.
  virtual void SetBody(char* body, bool owns);
  // True when the mail system accepted the message.
  virtual bool Send();
  // WIN.INI's [Mail] MAPI is non-zero and "MAPI32.DLL" is on the search path; asked once.
  virtual bool IsMapiAvailable();

 private:
  void FreeBody();

  std::u16string recipient_;
  std::u16string sender_;
  std::u16string subject_;
  char* body_ = nullptr;
  int availability_ = -3;  // -3 not yet known, 0 not available, 1 available
  bool ownsBody_ = false;
  void* spare_ = nullptr;
};
