// The validation messages: entries of string-table section CNST with English defaults. Their
// translations are used as formats, so they are formatted by the checked formatter, which never
// reads an argument a conversion does not match.
#pragma once

#include <string>
#include <string_view>

#include "registration/kit/FourCharCode.h"
#include "win/format.h"
#include "win/types.h"

enum class ConstraintText : LONG {
  RequiredUnlabelled = 1,
  Caption = 2,
  MinimumLengthCaption = 3,
  MinimumLength = 4,
  MaximumLengthCaption = 5,
  MaximumLength = 6,
  ChoiceRequired = 7,
  Email = 8,
  AsciiDigitsOnly = 9,
  MaskRequired = 10,
  MaskOptional = 11,
  LettersOnly = 12,
  DigitsOnly = 13,
  LettersAndDigitsOnly = 14,
  RadioGroupRequired = 15,
  FutureDate = 16,
  CharacterNotAllowed = 17,
  RequiredLabelled = 18,
  RadioGroupRequiredNamed = 19,
  CheckGroupOneChoice = 20,
  CheckGroupChoices = 21,
  DateMonthRequired = 22,
  DateDayRequired = 23,
  DateYearRequired = 24,
};

inline constexpr FourCharCode kConstraintSection("CNST");
inline constexpr std::u16string_view kDefaultLimitMessage = u"Too many errors validating constraints.";

// The entry's text in the tables, or its English default.
std::u16string GetConstraintText(ConstraintText id);
// The same with the caller's own default (the choice controls word CNST 7 each their own way).
std::u16string GetConstraintText(ConstraintText id, std::u16string_view defaultText);

template <class... Args>
std::u16string FormatConstraintText(ConstraintText id, const Args&... args) {
  return platform::FormatChecked(GetConstraintText(id), args...);
}
