/*
 * Builds a versioned service address and splits an address into security flag, host, port and
 * path. Splitting gives nullopt for any form it does not accept, so a returned value has passed
 * all the checks.
 */
#include "registration/delivery/ServiceUrl.h"

#include <algorithm>

#include "win/text.h"

std::u16string ServiceUrlFromLocator(std::u16string url) {
  while (!url.empty() && iswspace(url.back())) url.pop_back();
  return url + u"/" + kServiceVersion;
}

std::optional<ServiceUrl> SplitServiceUrl(std::u16string_view url, bool secureOnly) {
  if (url.size() < 4 || _wcsnicmp(std::u16string(url.substr(0, 4)).c_str(), u"http", 4) != 0) return std::nullopt;
  const size_t separator = url.find(u"://");
  if (separator == std::u16string_view::npos) return std::nullopt;
  const size_t slash = url.find(u'/', separator + 3);
  // A slash after the host is mandatory, and the path later begins with it; an address that ends
  // at the host is refused.
  if (slash == std::u16string_view::npos) return std::nullopt;
  const std::u16string_view scheme = url.substr(0, separator);
  ServiceUrl split;
  if (scheme == u"https") {
    split.secure = true;
  } else if (scheme != u"http" || secureOnly) {
    return std::nullopt;
  }
  std::u16string_view host = url.substr(separator + 3, slash - separator - 3);
  unsigned long port = 0;
  if (const size_t colon = host.find(u':'); colon != std::u16string_view::npos) {
    const std::u16string_view digits = host.substr(colon + 1);
    if (!std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
      return std::nullopt;
    for (const char16_t digit : digits) {
      port = port * 10 + static_cast<unsigned long>(digit - u'0');
      // Testing after each digit keeps the sum from overflowing however long the text is: 65536
      // fails at its last digit.
      if (port > 65535) return std::nullopt;
    }
    host = host.substr(0, colon);
  }
  split.host = host;
  // A port that is absent, empty or 0 falls back to the scheme's default.
  split.port = static_cast<INTERNET_PORT>(port != 0 ? port
                                          : split.secure ? INTERNET_DEFAULT_HTTPS_PORT
                                                         : INTERNET_DEFAULT_HTTP_PORT);
  split.path = url.substr(slash);
  return split;
}
