// Kernel Streaming property requests as both ends see them: the program that sends
// IOCTL_KS_PROPERTY and the driver that answers it.
#pragma once

#include <cstddef>

#include "win/guid.h"
#include "win/types.h"

constexpr ULONG IOCTL_KS_PROPERTY = 0x002F0003;

constexpr ULONG KSPROPERTY_TYPE_GET = 0x00000001;
constexpr ULONG KSPROPERTY_TYPE_SET = 0x00000002;
constexpr ULONG KSPROPERTY_TYPE_TOPOLOGY = 0x10000000;

// The request's identity. On the wire it is 24 bytes: the set GUID in its Windows byte
// layout, then Id and Flags little-endian; use the helpers below, never the struct's bytes.
struct KSIDENTIFIER {
  GUID Set;
  ULONG Id;
  ULONG Flags;
};
using KSPROPERTY = KSIDENTIFIER;
using PKSIDENTIFIER = KSIDENTIFIER*;
using PKSPROPERTY = KSPROPERTY*;

namespace platform {

constexpr std::size_t kKsPropertyBytes = 24;

inline void KsPropertyToBytes(const KSPROPERTY& property, BYTE out[kKsPropertyBytes]) {
  GuidToBytes(property.Set, out);
  for (int i = 0; i < 4; ++i) {
    out[16 + i] = static_cast<BYTE>(property.Id >> (8 * i));
    out[20 + i] = static_cast<BYTE>(property.Flags >> (8 * i));
  }
}

inline KSPROPERTY KsPropertyFromBytes(const BYTE in[kKsPropertyBytes]) {
  KSPROPERTY property{};
  property.Set = GuidFromBytes(in);
  for (int i = 0; i < 4; ++i) {
    property.Id |= static_cast<ULONG>(in[16 + i]) << (8 * i);
    property.Flags |= static_cast<ULONG>(in[20 + i]) << (8 * i);
  }
  return property;
}

}  // namespace platform
