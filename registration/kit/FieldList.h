// Fields in order, looked up by code. Codes stay unique as long as the list is filled through
// SetValue, SetField and Merge. Positions count from 1.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "registration/kit/Field.h"

class FieldList {
 public:
  FieldList() = default;
  // A copy of every field of other; null gives an empty list.
  explicit FieldList(const FieldList* other);
  FieldList(const FieldList& other);
  FieldList& operator=(const FieldList& other);

  // The first field with the code, or null; position receives its place.
  Field* Find(const FourCharCode& code, int* position = nullptr);
  const Field* Find(const FourCharCode& code, int* position = nullptr) const;
  // The value of the field with the code; empty when there is none.
  std::u16string GetValue(const FourCharCode& code) const;
  // Replaces the value in place, or appends a new field.
  void SetValue(const FourCharCode& code, std::u16string_view text);
  void SetField(const Field& field) { SetValue(field.GetCode(), field.GetValue()); }
  // SetValue for every field of other in its order; null does nothing.
  void Merge(const FieldList* other);
  bool Remove(const FourCharCode& code);
  void RemoveAll() { fields_.clear(); }
  // Moves the field at from to position to; nothing unless both lie in 1..count and differ.
  void Move(int from, int to);
  // The fields other also holds come first, in other's order; the rest keep their order.
  void OrderLike(const FieldList* other);

  int GetCount() const { return static_cast<int>(fields_.size()); }
  // The field at a position, or null.
  Field* GetAt(int position);
  const Field* GetAt(int position) const;

  auto begin() const { return fields_.begin(); }
  auto end() const { return fields_.end(); }

 private:
  std::vector<std::unique_ptr<Field>> fields_;
};
