/*
 * Holds a mask and a blank text, and checks a value by compiling the mask into a KeyFilter on each
 * call. Read builds the object from script words, turning 'S' into blanks before the constructor
 * stores them. A failed check shows a message box before it returns false.
 */
#include "registration/kit/MaskConstraint.h"

#include <algorithm>

#include "registration/kit/ConstraintTexts.h"
#include "registration/kit/KeyFilter.h"
#include "registration/kit/ScriptReading.h"

namespace {
std::u16string BlanksForS(std::u16string word) {
  // Each capital S is replaced, inside a brace set too: "00S00" becomes "00 00".
  std::replace(word.begin(), word.end(), u'S', u' ');
  return word;
}
}  // namespace

// The kMask bit is added whatever flags the script gives.
MaskConstraint::MaskConstraint(std::u16string name, DWORD flags, std::u16string mask, std::u16string blank)
    : Constraint(std::move(name), flags | kMask), mask_(std::move(mask)), blank_(std::move(blank)) {}

std::unique_ptr<MaskConstraint> MaskConstraint::Read(HgStrStream& stream) {
  std::u16string name = ReadWord(stream);
  const auto flags = ReadHexNumber(stream);
  if (!flags) return nullptr;
  std::u16string mask = BlanksForS(ReadWord(stream));
  std::u16string blank = BlanksForS(ReadWord(stream));
  return std::make_unique<MaskConstraint>(std::move(name), *flags, std::move(mask), std::move(blank));
}

bool MaskConstraint::Validate(std::u16string_view value, std::u16string_view /*label*/) {
  const KeyFilter filter(mask_);
  const bool matches = filter.Matches(value);
  if (GetFlags() & kRequired) {
    // The filter lets an empty value match, hence the separate test.
    if (matches && !value.empty()) return true;
    ShowValidationBox(FormatConstraintText(ConstraintText::MaskRequired, mask_),
                      GetConstraintText(ConstraintText::Caption));
    return false;
  }
  // With mask "000-0000", an untouched field of blanks around the dash fails the digit positions
  // but passes here when the blank text is the same string.
  if (matches || value == blank_) return true;
  ShowValidationBox(GetConstraintText(ConstraintText::MaskOptional), GetConstraintText(ConstraintText::Caption));
  return false;
}

void MaskConstraint::GetMaskTexts(std::u16string* mask, std::u16string* blank) const {
  if (mask != nullptr) *mask = mask_;
  if (blank != nullptr) *blank = blank_;
}
