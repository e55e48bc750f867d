/*
 * Converts the pointer form of a resource name into an id or a text and compares two such names.
 * Since "#123" becomes id 123 here, Matches never needs to relate a text to a number.
 */
#include "platform/resources/ResourceName.h"

#include "win/rcdefs.h"

namespace platform {
namespace {

// Folds only a to z; accented and non-Latin letters must match exactly.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

}  // namespace

std::optional<ResourceName> ResourceName::FromPointer(LPCWSTR pointer) {
  if (pointer == nullptr) return std::nullopt;
  if (IS_INTRESOURCE(pointer)) return ResourceName(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(pointer)));
  std::u16string text(pointer);
  if (text.empty() || text[0] != u'#') return ResourceName(std::move(text));
  // Allows one to five digits after the "#", so the sum cannot overflow a DWORD. "#65535" passes;
  // "#65536" fails the range check below.
  if (text.size() < 2 || text.size() > 6) return std::nullopt;
  DWORD value = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + static_cast<DWORD>(text[i] - u'0');
  }
  if (value > 0xFFFF) return std::nullopt;
  return ResourceName(static_cast<WORD>(value));
}

bool ResourceName::Matches(const ResourceName& other) const {
  if (isId_ || other.isId_) return isId_ == other.isId_ && id_ == other.id_;
  if (text_.size() != other.text_.size()) return false;
  for (size_t i = 0; i < text_.size(); ++i)
    if (Upper(text_[i]) != Upper(other.text_[i])) return false;
  return true;
}

}  // namespace platform
