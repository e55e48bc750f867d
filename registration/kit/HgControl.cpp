/*
 * Holds the check state and user value shared by the kit's controls. State changes made through
 * text or the check value all go through the virtual SetCheck, so a derived control's own version
 * sees them.
 */
#include "registration/kit/HgControl.h"

#include <string>

#include "registration/kit/KitEvents.h"
#include "win/text.h"

LONG HgControl::SetCheckFromText(const WCHAR* text) {
  if (text == nullptr) return 0;
  // Reading stops at the first character that is no digit: "12abc" gives 12, and a text without a
  // number gives 0.
  return SetCheck(static_cast<LONG>(wcstol(text, nullptr, 10)));
}

LONG HgControl::SetCheck(LONG state) {
  const LONG previous = checkState_;
  // The previous state is a local copy, so it can be returned even if the event deleted this
  // control.
  const auto life = Life();
  RaiseEvent(WindEvent::kCheckChanged, static_cast<LPARAM>(state));
  if (!life.expired()) checkState_ = state;
  return previous;
}

LONG HgControl::GetCheck(WCHAR* buffer, int max) {
  if (buffer != nullptr && max > 0) {
    const std::string digits = std::to_string(checkState_);
    const std::u16string text(digits.begin(), digits.end());
    buffer[text.copy(buffer, static_cast<std::size_t>(max - 1))] = u'\0';
  }
  return checkState_;
}

LONG HgControl::SetUserValue(LONG value) {
  const LONG previous = userValue_;
  userValue_ = value;
  return previous;
}

void HgControl::SetValue(std::u16string_view text) {
  if (!CheckValueMode()) return HgWind::SetValue(text);
  // The test respects case: "T" and "True" check the control, "true" does not.
  SetCheck(!text.empty() && (text.front() == u'1' || text.front() == u'T') ? 1 : 0);
}

int HgControl::GetValue(WCHAR* buffer, int max) {
  if (CheckValueMode() && checkState_ == 0) {
    if (buffer != nullptr && max > 0) buffer[0] = u'\0';
    return 0;
  }
  return HgWind::GetValue(buffer, max);
}
