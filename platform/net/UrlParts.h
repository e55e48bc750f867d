// A URL split as InternetCrackUrlW reports it: scheme "://" [user [":" password] "@"] host
// [":" port] path [extra], each part a place in the text it came from.
#pragma once

#include <optional>
#include <string_view>

#include "win/wininet.h"

namespace platform {

struct UrlPart {
  size_t offset = 0;
  size_t length = 0;
  bool present = false;
};

struct UrlParts {
  UrlPart scheme, user, password, host, path, extra;
  INTERNET_SCHEME kind = INTERNET_SCHEME_UNKNOWN;
  INTERNET_PORT port = 0;  // the scheme's default when the URL names none

  // The parts, or nullopt with the reason in `error` (ERROR_INTERNET_UNRECOGNIZED_SCHEME,
  // ERROR_INTERNET_INVALID_URL).
  static std::optional<UrlParts> Split(std::u16string_view url, DWORD& error);
};

}  // namespace platform
