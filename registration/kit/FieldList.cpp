/*
 * Keeps an ordered list of separately allocated fields that it owns, and finds them by a linear
 * search on the code. The lookups, removal and reordering all build on Find, whose positions count
 * from 1 while the vector counts from 0, hence the - 1 at each access. Field pointers handed out
 * stay good while fields are moved or appended, but not once their field is removed or the list is
 * assigned to.
 */
#include "registration/kit/FieldList.h"

FieldList::FieldList(const FieldList* other) {
  if (other != nullptr) *this = *other;
}

FieldList::FieldList(const FieldList& other) { *this = other; }

FieldList& FieldList::operator=(const FieldList& other) {
  if (this == &other) return *this;
  // Built aside first, so an allocation that throws leaves the present fields untouched.
  std::vector<std::unique_ptr<Field>> copy;
  copy.reserve(other.fields_.size());
  for (const auto& field : other.fields_) copy.push_back(std::make_unique<Field>(*field));
  fields_ = std::move(copy);
  return *this;
}

const Field* FieldList::Find(const FourCharCode& code, int* position) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i]->GetCode() == code) {
      // Written only on a hit; callers must not read it after a null result.
      if (position != nullptr) *position = static_cast<int>(i) + 1;
      return fields_[i].get();
    }
  }
  return nullptr;
}

Field* FieldList::Find(const FourCharCode& code, int* position) {
  return const_cast<Field*>(static_cast<const FieldList*>(this)->Find(code, position));
}

std::u16string FieldList::GetValue(const FourCharCode& code) const {
  // A missing field and a field with an empty value look the same here; Find tells them apart.
  const Field* field = Find(code);
  return field != nullptr ? field->GetValue() : std::u16string();
}

void FieldList::SetValue(const FourCharCode& code, std::u16string_view text) {
  if (Field* field = Find(code)) {
    field->SetValue(text);
    return;
  }
  fields_.push_back(std::make_unique<Field>(code, text));
}

void FieldList::Merge(const FieldList* other) {
  if (other == nullptr || other == this) return;
  for (const auto& field : other->fields_) SetField(*field);
}

bool FieldList::Remove(const FourCharCode& code) {
  int position = 0;
  if (Find(code, &position) == nullptr) return false;
  fields_.erase(fields_.begin() + (position - 1));
  return true;
}

// The target is the place the field has afterwards: in A B C D, Move(1, 3) takes A out and inserts
// it at index 2, giving B C A D.
void FieldList::Move(int from, int to) {
  const int count = GetCount();
  if (from < 1 || from > count || to < 1 || to > count || from == to) return;
  auto field = std::move(fields_[static_cast<std::size_t>(from - 1)]);
  fields_.erase(fields_.begin() + (from - 1));
  fields_.insert(fields_.begin() + (to - 1), std::move(field));
}

void FieldList::OrderLike(const FieldList* other) {
  if (other == nullptr) return;
  // The first `placed` positions are settled. Ordering A B C D like C X A moves C to 1, skips X
  // and finds A already at 2: C A B D. This counts on codes being unique in both lists.
  int placed = 0;
  for (const auto& field : other->fields_) {
    int position = 0;
    if (Find(field->GetCode(), &position) == nullptr) continue;
    ++placed;
    if (position != placed) Move(position, placed);
  }
}

Field* FieldList::GetAt(int position) {
  return position >= 1 && position <= GetCount() ? fields_[static_cast<std::size_t>(position - 1)].get() : nullptr;
}

const Field* FieldList::GetAt(int position) const { return const_cast<FieldList*>(this)->GetAt(position); }
