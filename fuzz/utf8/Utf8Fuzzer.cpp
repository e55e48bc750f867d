// UTF-8 from outside (XML-RPC replies, packet fields) through the code-page conversion: the size
// query and the conversion must agree, and valid text must survive a round trip.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "win/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const auto* bytes = reinterpret_cast<const char*>(data);
  const int length = static_cast<int>(size);
  const int needed = MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0);
  if (needed <= 0) return 0;
  std::vector<WCHAR> wide(static_cast<size_t>(needed));
  fuzz::Check(MultiByteToWideChar(CP_UTF8, 0, bytes, length, wide.data(), needed) == needed,
              "the conversion gives another length than the size query");
  const int back = WideCharToMultiByte(CP_UTF8, 0, wide.data(), needed, nullptr, 0, nullptr, nullptr);
  std::vector<char> narrow(static_cast<size_t>(back > 0 ? back : 1));
  fuzz::Check(back <= 0 || WideCharToMultiByte(CP_UTF8, 0, wide.data(), needed, narrow.data(), back, nullptr, nullptr) == back,
              "the conversion back gives another length than its size query");
  // Strict decoding accepts only well-formed UTF-8, which must come back byte for byte.
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, length, nullptr, 0) > 0) {
    fuzz::Check(back == length && std::equal(bytes, bytes + length, narrow.begin()),
                "well-formed UTF-8 does not come back byte for byte");
  }
  return 0;
}
