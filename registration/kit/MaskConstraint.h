// A constraint that checks a value against a positional input mask; the masked edit uses the
// same mask while the user types.
#pragma once

#include <memory>
#include <string>

#include "registration/kit/Constraint.h"

class MaskConstraint : public Constraint {
 public:
  MaskConstraint(std::u16string name, DWORD flags, std::u16string mask, std::u16string blank);

  // MASK: name, flags (hexadecimal), mask word, blank-text word; an 'S' in either word stands
  // for a blank, which a word cannot hold. Null, and the stream failed, when the flags do not
  // read.
  static std::unique_ptr<MaskConstraint> Read(HgStrStream& stream);

  // Required: the value matches the mask and is not empty. Otherwise: it matches, or it is
  // exactly the blank text. These messages do not count towards the error limit.
  bool Validate(std::u16string_view value, std::u16string_view label) override;
  void GetMaskTexts(std::u16string* mask, std::u16string* blank) const override;

 private:
  std::u16string mask_;
  std::u16string blank_;
};
