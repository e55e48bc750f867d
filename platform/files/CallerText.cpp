/*
 * Fills a caller's fixed buffer with UTF-16 text, either refusing text that does not fit or
 * cutting it short.
 */
#include "platform/files/CallerText.h"

#include <algorithm>

namespace platform {

DWORD CopyOrNeed(std::u16string_view text, LPWSTR buffer, DWORD size) {
  const auto length = static_cast<DWORD>(text.size());
  // The size counts the terminator: three units need a size of 4, and a size of 3 returns 4.
  if (buffer == nullptr || size <= length) return length + 1;
  std::copy(text.begin(), text.end(), buffer);
  buffer[length] = u'\0';
  return length;
}

DWORD CopyTruncated(std::u16string_view text, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  const auto count = static_cast<DWORD>(std::min<size_t>(text.size(), size - 1));
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = u'\0';
  return count;
}

}  // namespace platform
