/*
 * Converts settings to and from the 32-bit values and little-endian bytes of property requests.
 * The level conversions check no range, so that is left to whoever stores the result.
 */
#include "ambr_library/AmbrPropertySet.h"

#include <cmath>

namespace ambr {

std::array<BYTE, kAmbrPropertyBytes> EncodePropertyRequest(AmbrPropertyId id, ULONG flags) {
  std::array<BYTE, kAmbrPropertyBytes> bytes{};
  platform::KsPropertyToBytes(KSPROPERTY{AmbrPropertySet, static_cast<ULONG>(id), flags}, bytes.data());
  return bytes;
}

std::array<BYTE, kAmbrValueBytes> EncodePropertyValue(LONG value) {
  std::array<BYTE, kAmbrValueBytes> bytes{};
  platform::PutLittleEndian(bytes.data(), value);
  return bytes;
}

std::optional<LONG> DecodePropertyValue(const BYTE* bytes, std::size_t size) {
  if (bytes == nullptr || size < kAmbrValueBytes) return std::nullopt;
  return platform::GetLittleEndian<LONG>(bytes);
}

LONG BooleanToProperty(bool value) { return value ? 1 : 0; }

bool BooleanFromProperty(LONG value) { return value != 0; }

// The added half percent makes truncation round: 0.53f lies just under 0.53, yet becomes 53.49 and
// reads 53.
LONG LevelToPercent(float level) { return static_cast<LONG>((level + 0.005) * 100.0); }

LONG LevelToPercentTruncated(float level) {
  const float scaled = level * 100.0f;
  return static_cast<LONG>(scaled);
}

float PercentToLevel(LONG percent) { return static_cast<float>(static_cast<ULONG>(percent)) / 100.0f; }

LONG GainToDecibels(float gain) {
  // The logarithm of 0 is minus infinity, which no LONG can hold.
  if (gain == 0.0f) return kSilenceDecibels;
  const double decibels = 20.0 * std::log10(static_cast<double>(gain));
  // A gain of 0.5 is -6.02 dB, becomes -6.52 and truncates to -6.
  return static_cast<LONG>(decibels < 0.0 ? decibels - 0.5 : decibels + 0.5);
}

std::optional<float> DecibelsToGain(LONG decibels) {
  // Tested before the range, which -999 would fail.
  if (decibels == kSilenceDecibels) return 0.0f;
  if (decibels < kMinDecibels || decibels > kMaxDecibels) return std::nullopt;
  return static_cast<float>(std::pow(10.0, decibels / 20.0));
}

}  // namespace ambr
