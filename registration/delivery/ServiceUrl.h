// The registration service's URL as the network transport takes it: from a locator document's
// text, then checked and split into what InternetConnectW and the requests need.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "win/wininet.h"

struct ServiceUrl {
  std::u16string host;
  INTERNET_PORT port = 0;
  std::u16string path;  // from the first "/" after the host
  bool secure = false;  // "https"
};

// The version of the service every URL names: "/" and it are appended.
inline constexpr const char16_t* kServiceVersion = u"1";

// The URL of a locator document's text, or of the fallback: the text without the white space that
// ends it, followed by "/" and the version.
std::u16string ServiceUrlFromLocator(std::u16string text);

// Nothing for a bad URL: empty; not starting with "http" in any case; without "://" or a "/"
// after the host; a scheme other than exactly "http" or "https"; a port that is not decimal
// digits up to 65535. A port of 0 or none is the scheme's default. With `secureOnly` (the URL
// came from a document read over plain http, which anyone on the way could have changed) only
// "https" passes, so that personal data never goes out in clear.
std::optional<ServiceUrl> SplitServiceUrl(std::u16string_view url, bool secureOnly);
