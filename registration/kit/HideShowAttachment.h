// Shows one list of fields and hides another when its test is true, optionally making them
// required or not, clearing the hidden ones and keeping them out of the registration.
#pragma once

#include "registration/kit/Attachment.h"
#include "registration/kit/FieldList.h"
#include "registration/kit/FieldTest.h"

class HideShowAttachment : public AttachmentOfType<HideShowAttachment> {
 public:
  static constexpr DWORD kClearHidden = 0x1;
  static constexpr DWORD kRequireShown = 0x2;
  static constexpr DWORD kSendShownOnly = 0x4;

  using AttachmentOfType::AttachmentOfType;

  bool ExecuteSelf(Attachable* source, DWORD event) override;
  // Field test, hide list, show list (each one token or a parenthesised list), flags in hex.
  bool ParseArguments(HgStrStream& stream) override;

 private:
  FieldTest test_;
  FieldList hide_;
  FieldList show_;
  DWORD flags_ = 0;
};

// The codes of one token or a parenthesised list: each item's first four characters; an empty
// item names no field. False when the list does not read.
bool ReadCodeList(HgStrStream& stream, FieldList& codes);
