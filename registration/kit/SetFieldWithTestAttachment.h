// Sets a field to one of two texts, chosen by its test, with field references substituted: the
// window of that code when the tree has one, else a header field.
#pragma once

#include "registration/kit/Attachment.h"
#include "registration/kit/FieldTest.h"
#include "registration/kit/FourCharCode.h"

class SetFieldWithTestAttachment : public AttachmentOfType<SetFieldWithTestAttachment> {
 public:
  using AttachmentOfType::AttachmentOfType;

  bool ExecuteSelf(Attachable* source, DWORD event) override;
  // Target code, field test, true text, false text (texts may be string-table references).
  bool ParseArguments(HgStrStream& stream) override;

 private:
  FourCharCode target_;
  FieldTest test_;
  std::u16string trueText_;
  std::u16string falseText_;
};
