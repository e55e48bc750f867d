/*
 * Splits a URL into offset and length ranges over the caller's string, decoding nothing. Split
 * works from left to right: the scheme up to the first colon, the required "//", the authority up
 * to the first '/', '?' or '#', then the path and the extra part. User information is cut from the
 * authority before host and port are read. A failure sets an error code and returns no parts.
 */
#include "platform/net/UrlParts.h"

#include <array>

#include "win/errors.h"
#include "win/text.h"

namespace platform {

namespace {

struct KnownScheme {
  std::u16string_view name;
  INTERNET_SCHEME kind;
  INTERNET_PORT port;
};

constexpr std::array<KnownScheme, 4> kKnownSchemes{{
    {u"http", INTERNET_SCHEME_HTTP, INTERNET_DEFAULT_HTTP_PORT},
    {u"https", INTERNET_SCHEME_HTTPS, INTERNET_DEFAULT_HTTPS_PORT},
    {u"ftp", INTERNET_SCHEME_FTP, 21},
    {u"file", INTERNET_SCHEME_FILE, 0},
}};

bool IsSchemeCharacter(char16_t c, bool first) {
  const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  if (first) return letter;
  return letter || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

bool SameLetters(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (towlower(a[i]) != towlower(b[i])) return false;
  return true;
}

UrlPart PartAt(size_t offset, size_t length) { return UrlPart{offset, length, true}; }

// A port of one to five digits, at most 65535.
std::optional<INTERNET_PORT> PortNumber(std::u16string_view digits) {
  // Five digits reach 99999 at most, so the sum cannot overflow. Leading zeros count as digits:
  // "00080" is 80, "000080" is refused.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - u'0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<INTERNET_PORT>(value);
}

}  // namespace

std::optional<UrlParts> UrlParts::Split(std::u16string_view url, DWORD& error) {
  UrlParts parts;
  const size_t colon = url.find(u':');
  if (colon == std::u16string_view::npos || colon == 0) {
    error = ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    return std::nullopt;
  }
  for (size_t i = 0; i < colon; ++i) {
    if (!IsSchemeCharacter(url[i], i == 0)) {
      error = ERROR_INTERNET_UNRECOGNIZED_SCHEME;
      return std::nullopt;
    }
  }
  parts.scheme = PartAt(0, colon);
  // Letter case is ignored, so "HTTP" matches. A scheme not in the table is no error: kind and
  // port keep their initial values.
  for (const KnownScheme& known : kKnownSchemes) {
    if (SameLetters(url.substr(0, colon), known.name)) {
      parts.kind = known.kind;
      parts.port = known.port;
    }
  }
  // For "http:" the remainder is empty and fails the comparison; the offset is at most the URL's
  // size, so substr does not throw.
  if (url.substr(colon + 1, 2) != u"//") {
    error = ERROR_INTERNET_INVALID_URL;
    return std::nullopt;
  }
  const size_t authorityStart = colon + 3;
  size_t authorityEnd = url.find_first_of(u"/?#", authorityStart);
  if (authorityEnd == std::u16string_view::npos) authorityEnd = url.size();
  const std::u16string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);

  size_t hostStart = authorityStart;
  // The last '@' ends the user information and the first colon splits it, so a password may hold
  // both: "u:p@q:r@h" has the password "p@q:r" and the host "h".
  if (const size_t at = authority.rfind(u'@'); at != std::u16string_view::npos) {
    const std::u16string_view userInfo = authority.substr(0, at);
    const size_t split = userInfo.find(u':');
    parts.user = PartAt(authorityStart, split == std::u16string_view::npos ? userInfo.size() : split);
    if (split != std::u16string_view::npos)
      parts.password = PartAt(authorityStart + split + 1, userInfo.size() - split - 1);
    hostStart = authorityStart + at + 1;
  }
  const std::u16string_view hostAndPort = url.substr(hostStart, authorityEnd - hostStart);
  // A literal IPv6 address keeps its colons inside brackets.
  const size_t closing = hostAndPort.empty() || hostAndPort[0] != u'[' ? 0 : hostAndPort.find(u']');
  // Only an opening bracket without its partner gives npos; a host without brackets gives 0, so
  // the port search starts at its beginning.
  if (closing == std::u16string_view::npos) {
    error = ERROR_INTERNET_INVALID_URL;
    return std::nullopt;
  }
  // In "[::1]:80" the bracket closes at 4, so the colon at 5 is found rather than one inside the
  // address. The host's range keeps the brackets.
  const size_t portColon = hostAndPort.find(u':', closing);
  const size_t hostLength = portColon == std::u16string_view::npos ? hostAndPort.size() : portColon;
  parts.host = PartAt(hostStart, hostLength);
  if (portColon != std::u16string_view::npos) {
    const std::u16string_view digits = hostAndPort.substr(portColon + 1);
    // "host:" keeps the default, as an empty port means none.
    if (!digits.empty()) {
      const std::optional<INTERNET_PORT> port = PortNumber(digits);
      if (!port) {
        error = ERROR_INTERNET_INVALID_URL;
        return std::nullopt;
      }
      parts.port = *port;
    }
  }
  if (hostLength == 0 && parts.kind != INTERNET_SCHEME_FILE && parts.kind != INTERNET_SCHEME_UNKNOWN) {
    error = ERROR_INTERNET_INVALID_URL;
    return std::nullopt;
  }
  size_t extraStart = url.find_first_of(u"?#", authorityEnd);
  if (extraStart == std::u16string_view::npos) extraStart = url.size();
  parts.path = PartAt(authorityEnd, extraStart - authorityEnd);
  parts.extra = PartAt(extraStart, url.size() - extraStart);
  error = ERROR_SUCCESS;
  return parts;
}

}  // namespace platform
