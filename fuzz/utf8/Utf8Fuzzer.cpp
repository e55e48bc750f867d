// UTF-8 from outside (XML-RPC replies, packet fields) through the code-page conversion: the size
// query and the conversion must agree, and valid text must survive a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "win/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const auto* bytes = reinterpret_cast<const char*>(data);
  const int length = static_cast<int>(size);
  const int needed = MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0);
  if (needed <= 0) return 0;
  std::vector<WCHAR> wide(static_cast<size_t>(needed));
  if (MultiByteToWideChar(CP_UTF8, 0, bytes, length, wide.data(), needed) != needed) std::abort();
  const int back = WideCharToMultiByte(CP_UTF8, 0, wide.data(), needed, nullptr, 0, nullptr, nullptr);
  std::vector<char> narrow(static_cast<size_t>(back > 0 ? back : 1));
  if (back > 0 && WideCharToMultiByte(CP_UTF8, 0, wide.data(), needed, narrow.data(), back, nullptr, nullptr) != back)
    std::abort();
  // Strict decoding accepts only well-formed UTF-8, which must come back byte for byte.
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, length, nullptr, 0) > 0) {
    if (back != length) std::abort();
    for (int i = 0; i < length; ++i)
      if (narrow[static_cast<size_t>(i)] != bytes[i]) std::abort();
  }
  return 0;
}
