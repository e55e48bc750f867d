/*
 * Converts between bytes in the ANSI code page and UTF-16 with one system call each way. Each
 * direction allocates for its largest expected output, then shrinks the string to the count the
 * call returns. A failed conversion gives an empty string, just as empty or oversized input does.
 */
#include "platform/files/AnsiText.h"

#include <limits>

#include "win/text.h"

namespace platform {

std::u16string AnsiToWide(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return {};
  const int length = static_cast<int>(bytes.size());
  std::u16string wide(bytes.size(), u'\0');
  const int made = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), static_cast<int>(wide.size()));
  wide.resize(made > 0 ? static_cast<size_t>(made) : 0);
  return wide;
}

std::string WideToAnsi(std::u16string_view text) {
  // A quarter of the int range, because the buffer holds four bytes per unit and its size is
  // passed as an int.
  if (text.empty() || text.size() > static_cast<size_t>(std::numeric_limits<int>::max() / 4)) return {};
  const int length = static_cast<int>(text.size());
  std::string bytes(text.size() * 4, '\0');
  const int made = WideCharToMultiByte(CP_ACP, 0, text.data(), length, bytes.data(), static_cast<int>(bytes.size()),
                                       nullptr, nullptr);
  bytes.resize(made > 0 ? static_cast<size_t>(made) : 0);
  return bytes;
}

}  // namespace platform
