// The name or type of a resource: a 16-bit id or a text. Texts compare without regard to case.
#pragma once

#include <optional>
#include <string>

#include "win/types.h"

namespace platform {

class ResourceName {
 public:
  ResourceName() = default;
  explicit ResourceName(WORD id) : isId_(true), id_(id) {}
  explicit ResourceName(std::u16string text) : text_(std::move(text)) {}

  // From the pointer form the resource functions take: an integer resource (MAKEINTRESOURCEW),
  // "#123" for id 123, or a name. Nothing for a null pointer or a "#" form that is no 16-bit number.
  static std::optional<ResourceName> FromPointer(LPCWSTR pointer);

  bool IsId() const { return isId_; }
  WORD Id() const { return id_; }
  const std::u16string& Text() const { return text_; }
  // An empty text: "none" where a template may leave a name out.
  bool IsEmpty() const { return !isId_ && text_.empty(); }

  // Same id, or same text ignoring the case of Latin letters.
  bool Matches(const ResourceName& other) const;
  bool operator==(const ResourceName& other) const = default;

 private:
  bool isId_ = false;
  WORD id_ = 0;
  std::u16string text_;
};

}  // namespace platform
