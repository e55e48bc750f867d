/*
 * Converts names between UTF-16 on the Windows side and UTF-8 on the host, giving nullopt when a
 * conversion fails.
 */
#include "platform/files/HostName.h"

#include "platform/text/Utf8.h"

namespace platform {

std::optional<std::string> HostNameFromWindows(std::u16string_view name) {
  std::string out;
  if (!Utf8::Encode(name, out)) return std::nullopt;
  return out;
}

std::optional<std::u16string> WindowsNameFromHost(std::string_view name) {
  std::u16string out;
  if (!Utf8::Decode(name, out)) return std::nullopt;
  return out;
}

}  // namespace platform
