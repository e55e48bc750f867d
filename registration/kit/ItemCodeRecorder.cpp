/*
 * Reads the item code from the recorder's own list and keeps the record as a string of characters
 * in the target list. Record asks IsRecorded first, so repeating a call adds no second copy.
 */
#include "registration/kit/ItemCodeRecorder.h"

namespace {
constexpr FourCharCode kRegisteredItems("rgit");
constexpr FourCharCode kItemCode("itcd");
}  // namespace

std::u16string ItemCodeRecorder::ItemCode() const {
  return list_ != nullptr ? list_->GetValue(kItemCode) : std::u16string();
}

bool ItemCodeRecorder::IsRecorded(const FieldList* list) const {
  if (list == nullptr) return false;
  const std::u16string code = ItemCode();
  const Field* registered = list->Find(kRegisteredItems);
  if (code.empty() || registered == nullptr) return false;
  return registered->GetValue().find(code.front()) != std::u16string::npos;
}

void ItemCodeRecorder::Record(FieldList* list) {
  // Only the target changes with the argument: the code still comes from the recorder's own list.
  FieldList* target = list != nullptr ? list : list_;
  const std::u16string code = ItemCode();
  // The test for an empty code must stay ahead of the append, since front() needs at least one
  // character.
  if (target == nullptr || code.empty() || IsRecorded(target)) return;
  if (Field* registered = target->Find(kRegisteredItems))
    registered->SetValue(registered->GetValue() + code.front());
  else
    target->SetValue(kRegisteredItems, code);
}
