/*
 * Runs InternetCrackUrlW over a table of URLs and then over a few hand-built requests. The table
 * test gives every part a buffer and compares either the last error or the split parts with the
 * row. The second test covers what the table leaves out: null buffers, an unasked extra part, a
 * limited URL length, a short buffer and a wrong structure size. Both keep a TestMachine alive
 * around the calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/wininet.h"

namespace {

// The defaults let a refused URL be written with its text and error alone, as the other fields are
// not looked at for it.
struct CrackCase {
  const char16_t* url;
  DWORD error;  // ERROR_SUCCESS when the URL splits
  INTERNET_SCHEME scheme = INTERNET_SCHEME_UNKNOWN;
  const char16_t* host = u"";
  INTERNET_PORT port = 0;
  const char16_t* path = u"";
  const char16_t* extra = u"";
  const char16_t* user = u"";
};

class InternetCrackUrl : public testing::TestWithParam<CrackCase> {};

TEST_P(InternetCrackUrl, SplitsIntoTheCallersBuffersOrRefuses) {
  const CrackCase& c = GetParam();
  platform::TestMachine machine;
  WCHAR scheme[16], host[64], path[64], extra[64], user[16], password[16];
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  parts.lpszScheme = scheme;
  parts.dwSchemeLength = 16;
  parts.lpszHostName = host;
  parts.dwHostNameLength = 64;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = 64;
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = 64;
  parts.lpszUserName = user;
  parts.dwUserNameLength = 16;
  parts.lpszPassword = password;
  parts.dwPasswordLength = 16;
  const BOOL split = InternetCrackUrlW(c.url, 0, 0, &parts);
  // A refused URL leaves the local arrays uninitialised, so the test must return before it
  // compares them.
  if (c.error != ERROR_SUCCESS) {
    EXPECT_FALSE(split);
    EXPECT_EQ(GetLastError(), c.error);
    return;
  }
  ASSERT_TRUE(split) << GetLastError();
  EXPECT_EQ(parts.nScheme, c.scheme);
  EXPECT_EQ(std::u16string(host), c.host);
  // On entry this length was the buffer's 64 characters; on success it is the count without the
  // terminator, 4 for "host".
  EXPECT_EQ(parts.dwHostNameLength, std::u16string(c.host).size());
  EXPECT_EQ(parts.nPort, c.port);
  EXPECT_EQ(std::u16string(path), c.path);
  EXPECT_EQ(std::u16string(extra), c.extra);
  EXPECT_EQ(std::u16string(user), c.user);
}

// The port rows sit around the limits: a missing or empty port gives the scheme's default, and
// 65536 is one more than 16 bits hold. An unknown but well-formed scheme still splits, with port
// 0, while a missing one is an error.
INSTANTIATE_TEST_SUITE_P(
    Urls, InternetCrackUrl,
    testing::Values(
        CrackCase{u"http://reg.example.com/droplocs/default.rpc", ERROR_SUCCESS, INTERNET_SCHEME_HTTP, u"reg.example.com", 80, u"/droplocs/default.rpc", u"", u""},
        CrackCase{u"https://127.0.0.1:8443/xmlrpc/1", ERROR_SUCCESS, INTERNET_SCHEME_HTTPS, u"127.0.0.1", 8443, u"/xmlrpc/1", u"", u""},
        CrackCase{u"HTTPS://Host/", ERROR_SUCCESS, INTERNET_SCHEME_HTTPS, u"Host", 443, u"/", u"", u""},
        CrackCase{u"http://host", ERROR_SUCCESS, INTERNET_SCHEME_HTTP, u"host", 80, u"", u"", u""},
        CrackCase{u"http://host:/a", ERROR_SUCCESS, INTERNET_SCHEME_HTTP, u"host", 80, u"/a", u"", u""},
        CrackCase{u"http://me:pw@host:81/a?b=c#d", ERROR_SUCCESS, INTERNET_SCHEME_HTTP, u"host", 81, u"/a", u"?b=c#d", u"me"},
        CrackCase{u"http://[::1]:8080/a", ERROR_SUCCESS, INTERNET_SCHEME_HTTP, u"[::1]", 8080, u"/a", u"", u""},
        CrackCase{u"gopher2://host/x", ERROR_SUCCESS, INTERNET_SCHEME_UNKNOWN, u"host", 0, u"/x", u"", u""},
        CrackCase{u"http://host:65536/", ERROR_INTERNET_INVALID_URL},
        CrackCase{u"http://host:80a/", ERROR_INTERNET_INVALID_URL},
        CrackCase{u"http://host:123456/", ERROR_INTERNET_INVALID_URL},
        CrackCase{u"http:/host/", ERROR_INTERNET_INVALID_URL},
        CrackCase{u"http:///path", ERROR_INTERNET_INVALID_URL},
        CrackCase{u"http://[::1/", ERROR_INTERNET_INVALID_URL},
        CrackCase{u"no scheme here", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        CrackCase{u"://host/", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        CrackCase{u"", ERROR_INTERNET_UNRECOGNIZED_SCHEME}));

TEST(InternetCrackUrlParts, PointsIntoTheUrlKeepsTheQueryInAnUnaskedExtraAndReportsShortBuffers) {
  platform::TestMachine machine;
  const char16_t* url = u"https://host:8443/path?query";
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = 1;
  parts.dwUrlPathLength = 1;
  ASSERT_TRUE(InternetCrackUrlW(url, 0, 0, &parts));
  EXPECT_EQ(parts.lpszHostName, url + 8);
  EXPECT_EQ(parts.dwHostNameLength, 4u);
  EXPECT_EQ(std::u16string(parts.lpszUrlPath, parts.dwUrlPathLength), u"/path?query");
  EXPECT_EQ(parts.lpszScheme, nullptr);

  // A length limits the text read.
  parts = URL_COMPONENTSW{};
  parts.dwStructSize = sizeof(parts);
  parts.dwUrlPathLength = 1;
  ASSERT_TRUE(InternetCrackUrlW(url, 22, 0, &parts));
  EXPECT_EQ(std::u16string(parts.lpszUrlPath, parts.dwUrlPathLength), u"/path");

  WCHAR small[4];
  parts = URL_COMPONENTSW{};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = small;
  parts.dwHostNameLength = 4;
  // Four characters hold "host" but not its terminator, hence the 5 reported below.
  EXPECT_FALSE(InternetCrackUrlW(url, 0, 0, &parts));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(parts.dwHostNameLength, 5u);

  parts.dwStructSize = 4;
  // The length left from the last call is 5 while the array holds 4, so the refusal has to come
  // before a part is copied.
  EXPECT_FALSE(InternetCrackUrlW(url, 0, 0, &parts));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
