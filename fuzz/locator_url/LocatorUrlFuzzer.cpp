// A locator document as the transport reads it (one read of at most 499 bytes, 8-bit text up to
// a NUL), made the service URL and checked and split, as read in clear and over TLS. A split URL
// must be an http or https URL whose parts are the text's own: the host between "://" and the
// path, a port that is never 0, the path a suffix that ends with the version, and only https
// when the document came in clear.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/common/FuzzCheck.h"
#include "registration/delivery/ServiceUrl.h"
#include "registration/kit/Conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string document(reinterpret_cast<const char*>(data), size < 499 ? size : 499);
  const std::u16string url = ServiceUrlFromLocator(MultiByteToWideDup(document.c_str()));
  fuzz::Check(url.size() >= 2 && url.compare(url.size() - 2, 2, u"/1") == 0, "the version ends every URL");
  for (const bool inClear : {false, true}) {
    const auto split = SplitServiceUrl(url, inClear);
    if (!split) continue;
    const std::u16string scheme = split->secure ? u"https://" : u"http://";
    fuzz::Check(!inClear || split->secure, "a URL read in clear is https");
    fuzz::Check(url.compare(0, scheme.size(), scheme) == 0, "the scheme is the URL's own");
    fuzz::Check(url.compare(scheme.size(), split->host.size(), split->host) == 0, "the host follows the scheme");
    fuzz::Check(split->host.find_first_of(u"/:") == std::u16string::npos, "the host holds no path or port");
    fuzz::Check(split->port != 0, "a port of 0 is the default");
    fuzz::Check(!split->path.empty() && split->path[0] == u'/', "the path starts with a slash");
    fuzz::Check(split->path.size() <= url.size() - scheme.size() - split->host.size() &&
                    url.compare(url.size() - split->path.size(), split->path.size(), split->path) == 0,
                "the path is the URL's end");
  }
  return 0;
}
