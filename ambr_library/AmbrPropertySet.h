// The effect's Kernel Streaming property set as both ends speak it: the control program that
// sends the requests and the effect library that answers them. Depends on nothing but the
// base declarations, so either side can include it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "win/guid.h"
#include "win/ks.h"
#include "win/types.h"

namespace ambr {

// {261D6EAB-5E01-438D-B9ED-5B16FC70D76B}
inline constexpr GUID AmbrPropertySet{0x261D6EAB, 0x5E01, 0x438D, {0xB9, 0xED, 0x5B, 0x16, 0xFC, 0x70, 0xD7, 0x6B}};

enum class AmbrPropertyId : ULONG {
  Enable = 0,
  InputGain = 1,
  OutputGain = 2,
  DownmixGain = 3,
  AMBRMode = 4,
  OutputMode = 5,
  SurroundLevel = 6,
  LowvaneFrontEnable = 7,
  LowvaneFrontLevel = 8,
  LowvaneSize = 9,
  LowvaneSubEnable = 10,
  LowvaneSubLevel = 11,
  LowvaneSubSize = 12,
  FilterSet = 13,
  CrispelFrontEnable = 14,
  CrispelFrontLevel = 15,
  CrispelCenterEnable = 16,
  CrispelCenterLevel = 17,
  VantorEnable = 18,
  VantorLevel = 19,
};
inline constexpr ULONG kAmbrPropertyCount = 20;

// How a property's 32-bit value stands for the setting.
enum class AmbrEncoding {
  Boolean,           // 0 or 1; a SET of any non-zero value means 1
  Integer,           // the value itself
  Percent,           // level × 100, rounded on GET
  PercentTruncated,  // level × 100 in single precision, truncated on GET (the Crispel levels)
  Decibels,          // whole dB of a linear gain, -999 for silence
};
constexpr AmbrEncoding EncodingOf(AmbrPropertyId id) {
  switch (id) {
    case AmbrPropertyId::Enable:
    case AmbrPropertyId::LowvaneFrontEnable:
    case AmbrPropertyId::LowvaneSubEnable:
    case AmbrPropertyId::CrispelFrontEnable:
    case AmbrPropertyId::CrispelCenterEnable:
    case AmbrPropertyId::VantorEnable:
      return AmbrEncoding::Boolean;
    case AmbrPropertyId::InputGain:
    case AmbrPropertyId::OutputGain:
    case AmbrPropertyId::DownmixGain:
      return AmbrEncoding::Decibels;
    case AmbrPropertyId::SurroundLevel:
    case AmbrPropertyId::LowvaneFrontLevel:
    case AmbrPropertyId::LowvaneSubLevel:
    case AmbrPropertyId::VantorLevel:
      return AmbrEncoding::Percent;
    case AmbrPropertyId::CrispelFrontLevel:
    case AmbrPropertyId::CrispelCenterLevel:
      return AmbrEncoding::PercentTruncated;
    case AmbrPropertyId::AMBRMode:
    case AmbrPropertyId::OutputMode:
    case AmbrPropertyId::LowvaneSize:
    case AmbrPropertyId::LowvaneSubSize:
    case AmbrPropertyId::FilterSet:
      break;
  }
  return AmbrEncoding::Integer;
}

// A request is a 24-byte KSPROPERTY (set GUID, id, flags) and one 4-byte value.
inline constexpr std::size_t kAmbrPropertyBytes = platform::kKsPropertyBytes;
inline constexpr std::size_t kAmbrValueBytes = 4;

std::array<BYTE, kAmbrPropertyBytes> EncodePropertyRequest(AmbrPropertyId id, ULONG flags);
std::array<BYTE, kAmbrValueBytes> EncodePropertyValue(LONG value);
// Reads the first four bytes little-endian; nullopt when there are fewer.
std::optional<LONG> DecodePropertyValue(const BYTE* bytes, std::size_t size);

inline constexpr LONG kMaxPercent = 100;
inline constexpr LONG kSilenceDecibels = -999;
inline constexpr LONG kMinDecibels = -20;
inline constexpr LONG kMaxDecibels = 6;

LONG BooleanToProperty(bool value);
bool BooleanFromProperty(LONG value);
// (level + 0.005) × 100, truncated toward zero.
LONG LevelToPercent(float level);
// level × 100 in single precision, truncated toward zero: a level set as 53 reads 52.
LONG LevelToPercentTruncated(float level);
// The percent value taken as unsigned, over 100: -1 becomes far more than 1.
float PercentToLevel(LONG percent);
// 20 × log10(gain) rounded half away from zero; kSilenceDecibels for a gain of 0.
LONG GainToDecibels(float gain);
// 10^(dB / 20), or 0 for kSilenceDecibels; nullopt outside kMinDecibels to kMaxDecibels.
std::optional<float> DecibelsToGain(LONG decibels);

}  // namespace ambr
