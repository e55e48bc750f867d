/*
 * Fetches the validation messages from the string table, using one number both as the table id and
 * as the index of the English default. The placeholders of a default fix which arguments its
 * callers pass and in what order, so a change to one must be matched where the message is
 * formatted.
 */
#include "registration/kit/ConstraintTexts.h"

#include <iterator>

#include "registration/kit/StringTableMgr.h"

namespace {
// The English defaults, indexed by entry id.
constexpr std::u16string_view kDefaults[] = {
    u"",
    u"The selected field must be filled in.",
    u"Required",
    u"Minimum Length",
    u"The selected field must have a length of at least %ld.",
    u"Maximum Length",
    u"The selected field can only hold %ld characters.",
    u"%s",
    u"A valid E-Mail address is required.",
    u"The selected field must contain only numbers.",
    u"The selected field should look like %s.",
    u"The selected field must be completely filled out or not filled out at all.",
    u"The selected field must contain only letters.",
    u"The selected field must contain only numbers.",
    u"The selected field must contain only numbers and letters.",
    u"A choice must be made from the required radio group.",
    u"You may not use a future date for %s.",
    u"The character '%c' is not allowable in %s",
    u"Please enter your %s.",
    u"Please specify your %s.",
    u"You must select at least one choice from the %s group.",
    u"You must select at least %d choices from the %s group.",
    u"A selection must be made from the month list of %s.",
    u"A selection must be made from the day list of %s.",
    u"A selection must be made from the year list of %s.",
};
// Entry 0 only fills the place before the first id. The last id is 24, so there must be 25 texts;
// the check catches a wrong count but not texts in the wrong order. A new last id has to be named
// here.
static_assert(std::size(kDefaults) == static_cast<std::size_t>(ConstraintText::DateYearRequired) + 1);
}  // namespace

// An id outside the array falls back to an empty default instead of reading past its end; a
// negative one becomes a huge index and is caught by the same test.
std::u16string GetConstraintText(ConstraintText id) {
  const auto index = static_cast<std::size_t>(id);
  return GetTableString(index < std::size(kDefaults) ? kDefaults[index] : std::u16string_view(), static_cast<LONG>(id),
                        kConstraintSection);
}

std::u16string GetConstraintText(ConstraintText id, std::u16string_view defaultText) {
  return GetTableString(defaultText, static_cast<LONG>(id), kConstraintSection);
}
