// Refills a combo box from a named list of the page script when its test is true, keeping the
// box's value.
#pragma once

#include "registration/kit/Attachment.h"
#include "registration/kit/FieldTest.h"
#include "registration/kit/FourCharCode.h"

class HgStringList;

// A window whose items a list can replace.
class ListSwapTarget {
 public:
  virtual ~ListSwapTarget() = default;
  virtual void FillFromList(const HgStringList& list) = 0;
};

class ListSwapAttachment : public AttachmentOfType<ListSwapAttachment> {
 public:
  using AttachmentOfType::AttachmentOfType;

  bool ExecuteSelf(Attachable* source, DWORD event) override;
  // Field test, target code, list name.
  bool ParseArguments(HgStrStream& stream) override;

 private:
  FieldTest test_;
  FourCharCode target_;
  std::u16string listName_;
};
