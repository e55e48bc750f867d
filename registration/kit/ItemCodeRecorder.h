// Notes in field "rgit" of a list which item codes (the first character of field "itcd") have
// been registered.
#pragma once

#include "registration/kit/FieldList.h"

class ItemCodeRecorder {
 public:
  // The list is not owned; it supplies "itcd" and is the default list to record in.
  explicit ItemCodeRecorder(FieldList* list) : list_(list) {}

  // True when "rgit" of the list holds the first character of "itcd", at any position.
  bool IsRecorded(const FieldList* list) const;
  // Appends the item code to "rgit" of the list (the recorder's own when null) unless it is
  // recorded; creates "rgit" with the whole "itcd" value when the list has none.
  void Record(FieldList* list = nullptr);

 private:
  // The "itcd" value that names the item; empty when there is none.
  std::u16string ItemCode() const;

  FieldList* list_;
};
