/*
 * Pins down the conversions between property settings and the bytes and integers that carry them.
 * A request is built from an id and a direction flag, its value travels separately as four bytes,
 * and the id's encoding class tells whether that integer is a flag, a plain number, a percentage
 * or decibels. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ambr_library/AmbrPropertySet.h"

namespace ambr {
namespace {

TEST(AmbrPropertySet, RequestBytesFollowTheWindowsLayout) {
  // Sixteen bytes of set GUID, its first three fields little-endian (AB 6E 1D 26 is 0x261D6EAB),
  // then the id and the flags as four bytes each.
  const std::array<BYTE, 24> getEnable = {0xAB, 0x6E, 0x1D, 0x26, 0x01, 0x5E, 0x8D, 0x43, 0xB9, 0xED, 0x5B, 0x16,
                                          0xFC, 0x70, 0xD7, 0x6B, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
  EXPECT_EQ(EncodePropertyRequest(AmbrPropertyId::Enable, KSPROPERTY_TYPE_GET), getEnable);
  const auto setCrispel = EncodePropertyRequest(AmbrPropertyId::CrispelCenterLevel, KSPROPERTY_TYPE_SET);
  EXPECT_EQ(std::vector<BYTE>(setCrispel.begin() + 16, setCrispel.end()),
            (std::vector<BYTE>{0x11, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}));
  const auto back = platform::KsPropertyFromBytes(setCrispel.data());
  EXPECT_EQ(back.Set, AmbrPropertySet);
  EXPECT_EQ(back.Id, 17u);
  EXPECT_EQ(back.Flags, KSPROPERTY_TYPE_SET);
}

TEST(AmbrPropertySet, ValuesAreFourBytesLittleEndian) {
  EXPECT_EQ(EncodePropertyValue(-999), (std::array<BYTE, 4>{0x19, 0xFC, 0xFF, 0xFF}));
  EXPECT_EQ(EncodePropertyValue(0x01020304), (std::array<BYTE, 4>{4, 3, 2, 1}));
  // The fifth byte is ignored, but fewer than four bytes or a null pointer yields no value.
  const BYTE bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x77};
  EXPECT_EQ(DecodePropertyValue(bytes, 5), -1);
  EXPECT_EQ(DecodePropertyValue(bytes, 3), std::nullopt);
  EXPECT_EQ(DecodePropertyValue(nullptr, 4), std::nullopt);
}

TEST(AmbrPropertySet, EncodingClasses) {
  using Id = AmbrPropertyId;
  // The two Crispel levels truncate where the other levels round.
  const std::pair<Id, AmbrEncoding> classes[] = {
      {Id::Enable, AmbrEncoding::Boolean},         {Id::InputGain, AmbrEncoding::Decibels},
      {Id::DownmixGain, AmbrEncoding::Decibels},   {Id::AMBRMode, AmbrEncoding::Integer},
      {Id::OutputMode, AmbrEncoding::Integer},     {Id::SurroundLevel, AmbrEncoding::Percent},
      {Id::LowvaneSize, AmbrEncoding::Integer},    {Id::FilterSet, AmbrEncoding::Integer},
      {Id::VantorEnable, AmbrEncoding::Boolean},   {Id::CrispelFrontLevel, AmbrEncoding::PercentTruncated},
      {Id::VantorLevel, AmbrEncoding::Percent},    {Id::CrispelCenterLevel, AmbrEncoding::PercentTruncated},
  };
  for (const auto& [id, encoding] : classes) EXPECT_EQ(EncodingOf(id), encoding) << static_cast<int>(id);
}

TEST(AmbrPropertySet, LevelsAndGainsConvert) {
  // 0.53f lies just below 0.53, so truncating its percentage gives 52 where rounding gives 53.
  const std::tuple<float, LONG, LONG> percents[] = {
      {0.3f, 30, 30}, {0.53f, 53, 52}, {0.59f, 59, 58}, {1.0f, 100, 100}, {0.0f, 0, 0}, {0.004f, 0, 0}, {0.995f, 100, 99}};
  for (const auto& [level, rounded, truncated] : percents) {
    EXPECT_EQ(LevelToPercent(level), rounded) << level;
    EXPECT_EQ(LevelToPercentTruncated(level), truncated) << level;
  }
  EXPECT_EQ(PercentToLevel(53), 0.53f);
  EXPECT_GT(PercentToLevel(-1), 1.0f);  // taken as unsigned

  // Decibels round to nearest: 0.71 is about -2.97 and becomes -3. Zero gain has no logarithm, so
  // -999 represents it.
  const std::pair<float, LONG> decibels[] = {{0.5f, -6}, {1.0f, 0}, {0.71f, -3}, {0.0f, -999}, {0.1f, -20}, {0.95f, 0}, {0.94f, -1}};
  for (const auto& [gain, db] : decibels) EXPECT_EQ(GainToDecibels(gain), db) << gain;
  EXPECT_EQ(DecibelsToGain(-999), 0.0f);
  EXPECT_EQ(DecibelsToGain(0), 1.0f);
  EXPECT_NEAR(*DecibelsToGain(-6), 0.501187f, 1e-6);
  EXPECT_NEAR(*DecibelsToGain(6), 1.995262f, 1e-6);
  // Only -999 exactly means silence; its neighbours are refused like other out-of-range values.
  for (LONG out : {-21, 7, -998, -1000}) EXPECT_EQ(DecibelsToGain(out), std::nullopt) << out;
}

}  // namespace
}  // namespace ambr
