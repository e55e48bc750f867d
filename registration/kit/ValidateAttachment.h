// Refuses a window's validation with its own message box when its test is false.
#pragma once

#include "registration/kit/Attachment.h"
#include "registration/kit/FieldTest.h"

class ValidateAttachment : public AttachmentOfType<ValidateAttachment> {
 public:
  using AttachmentOfType::AttachmentOfType;

  bool ExecuteSelf(Attachable* source, DWORD event) override;
  // Field test, caption, message (both may be string-table references).
  bool ParseArguments(HgStrStream& stream) override;

 private:
  FieldTest test_;
  std::u16string caption_;
  std::u16string message_;
};
