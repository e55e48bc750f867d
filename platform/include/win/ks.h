// Kernel Streaming property requests as both ends see them: the program that sends
// IOCTL_KS_PROPERTY and the driver that answers it.
#pragma once

#include <cstddef>

#include "win/byteorder.h"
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
  PutLittleEndian(out + 16, property.Id);
  PutLittleEndian(out + 20, property.Flags);
}

inline KSPROPERTY KsPropertyFromBytes(const BYTE in[kKsPropertyBytes]) {
  KSPROPERTY property{};
  property.Set = GuidFromBytes(in);
  property.Id = GetLittleEndian<ULONG>(in + 16);
  property.Flags = GetLittleEndian<ULONG>(in + 20);
  return property;
}

}  // namespace platform
