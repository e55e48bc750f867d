// The stream URLs Windows Media Player reports, made into a radio station's playlist URL: the
// answer is empty, the URL itself, or the generator's address with a station id that holds
// only unreserved characters and well-formed percent escapes, so that nothing of the player's
// text can end the query value or add to the query.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "speaker/MediaAccess/RadioPlaylistUrl.h"

namespace {

bool Unreserved(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
         c == u'.' || c == u'_' || c == u'~';
}

bool Hex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

bool EncodedId(std::u16string_view id) {
  for (size_t i = 0; i < id.size(); ++i) {
    if (Unreserved(id[i])) continue;
    if (id[i] != u'%' || i + 2 >= id.size() || !Hex(id[i + 1]) || !Hex(id[i + 2])) return false;
    i += 2;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  fuzz::FuzzMachine();
  fuzz::FuzzInput input(data, size);
  const std::u16string source = input.RestText16();
  const std::u16string host = u"http://lists.example.org";
  const std::u16string url = RadioPlaylistUrl(source, host.c_str()).Str();
  if (url.empty() || url == source) return 0;
  const std::u16string prefix = host + u"/asx/generate.aspx?type=genre&id=";
  fuzz::Check(url.starts_with(prefix), "a playlist URL without the generator's address");
  fuzz::Check(EncodedId(std::u16string_view(url).substr(prefix.size())), "a station id with a reserved character");
  return 0;
}
