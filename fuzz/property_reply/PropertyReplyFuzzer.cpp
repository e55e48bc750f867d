// A property GET answered by whatever driver sits behind the speaker's filter: the byte count it
// reports is its own choice, above or below the four-byte value the caller's buffer holds. The
// value is decoded as the XP effect object does, from its four-byte buffer and the count; only a
// count of four or more gives a value, it is the buffer's little-endian word, and nothing past
// the buffer is read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ambr_library/AmbrPropertySet.h"
#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput input(data, size);
  while (!input.Empty()) {
    // On the heap and exactly four bytes, so a read past it is caught.
    auto buffer = std::make_unique<BYTE[]>(ambr::kAmbrValueBytes);
    const auto bytes = input.Bytes(ambr::kAmbrValueBytes);
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    const DWORD returned = input.Flag() ? input.Byte() % 9 : input.Word32();
    const auto value = ambr::DecodePropertyValue(buffer.get(), returned);
    fuzz::Check(value.has_value() == (returned >= ambr::kAmbrValueBytes), "a short reply gave a value, or a whole one none");
    if (value)
      fuzz::Check(static_cast<std::uint32_t>(*value) == fuzz::FuzzInput(buffer.get(), ambr::kAmbrValueBytes).Word32(),
                  "the value is not the buffer's little-endian word");
  }
  return 0;
}
