/*
 * Treats a group of controls as one text value. Reading joins what the members report, in child
 * order; writing consumes the text from the front, checking one matching member per round. Both go
 * through MemberText, which reads a member's value or its shown text.
 */
#include "registration/kit/HgMultiGroup.h"

#include <string>

#include "registration/kit/HgControl.h"
#include "registration/kit/PageScriptArguments.h"

namespace {

constexpr int kMemberValueLength = 256;

std::u16string MemberText(HgWind& member, bool value) {
  // Zeroed, so a member that writes nothing gives an empty text.
  WCHAR text[kMemberValueLength] = {};
  if (value)
    member.GetValue(text, kMemberValueLength);
  else
    member.GetText(text, kMemberValueLength);
  return text;
}

}  // namespace

HgMultiGroup::HgMultiGroup(const PageScriptArguments& arguments, HgWind& parent) : HgBasicGroup(arguments, parent) {
  if (IsCreated() && (arguments.flags & kNoBorder) == 0) AddBorder();
}

int HgMultiGroup::GetValue(WCHAR* buffer, int max) {
  if (buffer == nullptr || max <= 0) return 0;
  std::u16string value;
  HgList<HgWind*>& members = GetChildren();
  for (int i = 0; i < members.GetCount(); ++i) value += MemberText(**members.GetAt(i), true);
  const std::size_t copied = value.copy(buffer, static_cast<std::size_t>(max - 1));
  buffer[copied] = u'\0';
  return static_cast<int>(copied);
}

void HgMultiGroup::SetValue(std::u16string_view text) {
  HgList<HgWind*>& members = GetChildren();
  while (!text.empty()) {
    HgControl* found = nullptr;
    std::size_t length = 0;
    for (int i = 0; i < members.GetCount() && found == nullptr; ++i) {
      const std::u16string memberText = MemberText(**members.GetAt(i), false);
      // An empty text would match without consuming anything, and the outer loop would not end.
      if (memberText.empty() || !text.starts_with(memberText)) continue;
      found = dynamic_cast<HgControl*>(*members.GetAt(i));
      length = memberText.size();
    }
    // With members "A", "B", "C", "AC" checks "A", then "C"; an unmatched rest ends the work,
    // keeping earlier checks.
    if (found == nullptr) return;
    const auto life = Life();
    found->SetCheck(1);
    if (life.expired()) return;
    text.remove_prefix(length);
  }
}
