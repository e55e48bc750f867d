/*
 * Turns the stream URL of a radio station into the URL of its playlist. RadioPlaylistHost picks
 * the web host from the user's registry or the default, and RadioPlaylistUrl cuts the station id
 * out of the stream URL and appends it, percent-encoded, to that host and a fixed path.
 */
#include "speaker/MediaAccess/RadioPlaylistUrl.h"

#include <algorithm>
#include <optional>
#include <string>

#include "speaker/Util/RadioStationUtil.h"
#include "speaker/device/RegManager.h"
#include "win/errors.h"
#include "win/registry.h"
#include "win/text.h"

namespace {

constexpr const char16_t* kRadioMarker = u"&ibcd8=stid";
constexpr const char16_t* kRadioPlaylistPath = u"/asx/generate.aspx?type=genre&id=";
constexpr const char16_t* kDefaultRadioPlaylistHost = u"http://radio.tellvarn.com";

// The station id as a URL's query value: its UTF-8 bytes outside the unreserved characters
// percent-encoded, so that nothing in it ends the value or adds another.
CString PercentEncoded(const CString& id) {
  if (id.IsEmpty()) return id;
  // The first call only measures. The explicit length keeps the terminator out of the count, so no
  // zero byte is encoded.
  const int size = WideCharToMultiByte(CP_UTF8, 0, id, id.GetLength(), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, id, id.GetLength(), bytes.data(), size, nullptr, nullptr);
  constexpr char kHex[] = "0123456789ABCDEF";
  CString encoded;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      encoded.AppendChar(static_cast<WCHAR>(byte));
    } else {
      encoded.AppendChar(u'%');
      // The high four bits come first: "é" is C3 A9 in UTF-8 and becomes "%C3%A9".
      encoded.AppendChar(static_cast<WCHAR>(kHex[byte >> 4]));
      encoded.AppendChar(static_cast<WCHAR>(kHex[byte & 0x0F]));
    }
  }
  return encoded;
}

}  // namespace

CString RadioPlaylistHost() {
  HKEY key = nullptr;
  std::optional<std::u16string> host;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tellvarn\\Sonavel", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    host = RegManager::ReadStringValue(key, u"RadioPlaylistHost", 522 * sizeof(WCHAR));
    RegCloseKey(key);
  }
  CString text = host && host->starts_with(u"http://") ? CString(*host) : CString(kDefaultRadioPlaylistHost);
  // The path begins with '/', so one left on the host would double it.
  text.TrimRight(u'/');
  return text;
}

CString RadioPlaylistUrl(const CString& sourceUrl, const CString& host) {
  if (!IsStreamUrl(sourceUrl)) return CString();
  const int marker = sourceUrl.Find(kRadioMarker);
  if (marker < 0) return sourceUrl;
  const CString rest = sourceUrl.Mid(marker + static_cast<int>(std::char_traits<char16_t>::length(kRadioMarker)));
  // For "...&ibcd8=stid42&b=2" the rest is "42&b=2", the '&' is at 2 and the id is "42". Without a
  // closing '&' the id may be cut short, so nothing is returned.
  const int end = rest.Find(u'&');
  if (end < 0) return CString();
  return host + kRadioPlaylistPath + PercentEncoded(rest.Left(end));
}
