// Prints property requests as the control program sends them, one per line: the 24 request
// bytes and the 4 value bytes in hexadecimal, for an independent encoder to compare.
#include <cstdio>

#include "ambr_library/AmbrPropertySet.h"

namespace {

template <typename Bytes>
void PrintHex(const Bytes& bytes) {
  for (BYTE b : bytes) std::printf("%02x", b);
}

}  // namespace

int main() {
  const LONG values[] = {0, 1, -1, 100, ambr::kSilenceDecibels, 0x12345678};
  for (ULONG id = 0; id < ambr::kAmbrPropertyCount; ++id)
    for (ULONG flags : {KSPROPERTY_TYPE_GET, KSPROPERTY_TYPE_SET})
      for (LONG value : values) {
        std::printf("%u %u %d ", id, flags, value);
        PrintHex(ambr::EncodePropertyRequest(static_cast<ambr::AmbrPropertyId>(id), flags));
        std::printf(" ");
        PrintHex(ambr::EncodePropertyValue(value));
        std::printf("\n");
      }
  return 0;
}
