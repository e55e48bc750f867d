// The comparison attachments decide by: a field (or a text with field references) against a
// list of values, any of which may match.
#pragma once

#include <string>

#include "registration/kit/HgStringList.h"

class HgStrStream;
class WizardController;

class FieldTest {
 public:
  enum Operation { kEquals = 0, kContains = 1, kLessThan = 2, kGreaterThan = 3 };

  // Left side, operation ("eq", "ne", "contains", "ncontains", "<", "<=", ">", ">=", without
  // regard to case; any other means equals), then one value or a parenthesised list, string-table
  // references resolved. False when the list does not read.
  bool Parse(HgStrStream& stream);
  // True when a value matches the left side, negated when inverted. A left side of exactly four
  // characters names a field; numbers are read as decimal, anything else as 0.
  bool Evaluate(WizardController& controller) const;

  Operation GetOperation() const { return operation_; }
  bool IsInverted() const { return inverted_; }
  const std::u16string& GetLeftSide() const { return leftSide_; }
  const HgStringList& GetValues() const { return values_; }

 private:
  bool Matches(std::u16string_view left, std::u16string_view value) const;

  Operation operation_ = kEquals;
  bool inverted_ = false;
  std::u16string leftSide_;
  HgStringList values_;
};
