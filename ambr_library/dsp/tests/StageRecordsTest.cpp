#include "ambr_library/dsp/StageRecords.h"

#include "ambr_library/dsp/WorkArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ambr::dsp {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(StageRecords, InitGivesTheDefaults) {
  StageRecords r;
  InitStageRecords(r);
  EXPECT_EQ(r.lowvaneSub.enable.Get(), 1);
  EXPECT_EQ(r.lowvaneSub.size.Get(), 0);
  EXPECT_FLOAT_EQ(r.lowvaneSub.level.Get(), 0.3f);
  EXPECT_FLOAT_EQ(r.lowvaneSub.maxGain.Get(), 0.3f * 6 + 2);
  EXPECT_FLOAT_EQ(r.crispelCenter.level.Get(), 0.3f);
  EXPECT_FLOAT_EQ(r.crispelCenter.fixed[2].Get(), 0.71f);
  EXPECT_FLOAT_EQ(r.vantorCenter.level.Get(), 0.5f);
  EXPECT_FLOAT_EQ(r.vantorCenter.fixed[2].Get(), 0.707f);
  EXPECT_FLOAT_EQ(r.front.fixed[2].Get(), 0.5f);
  EXPECT_EQ(r.front.lowvane.size.Get(), 3);
  EXPECT_FLOAT_EQ(r.front.vantorLeft.level.Get(), 0.4f);
  EXPECT_FLOAT_EQ(r.front.vantorRight.level.Get(), 0.4f);
  EXPECT_FLOAT_EQ(r.front.limiter.floor.Get(), 0.75f);
  EXPECT_FLOAT_EQ(r.front.limiter.disabledGain.Get(), 1.0f);
  EXPECT_FLOAT_EQ(r.front.surround.level.Get(), 0.8f);
  EXPECT_FLOAT_EQ(r.front.surround.centreGain.Get(), 0.5f);
  EXPECT_EQ(r.front.surround.type.Get(), 2);
  EXPECT_EQ(r.front.surround.variant.Get(), 1);
  EXPECT_EQ(r.front.surround.headphone.Get(), 0);
  EXPECT_FLOAT_EQ(r.front.crispelLeft.level.Get(), 0.3f);
  EXPECT_FLOAT_EQ(r.front.crispelRight.level.Get(), 0.3f);
  EXPECT_EQ(r.mono.enable.Get(), 1);
  EXPECT_FLOAT_EQ(r.mono.enabledGain.Get(), 0.56f);
  EXPECT_FLOAT_EQ(r.mono.disabledGain.Get(), 1.0f);
  EXPECT_EQ(r.lowvaneSub.work, nullptr);
}

TEST(StageRecords, SettersRefuseValuesOutOfRangeAndChangeNothing) {
  StageRecords r;
  InitStageRecords(r);
  for (float bad : {-0.01f, 1.01f, kNaN, std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(SetLevel(r.front.lowvane, bad)) << bad;
    EXPECT_FALSE(SetLevel(r.crispelCenter, bad)) << bad;
    EXPECT_FALSE(SetLevel(r.vantorCenter, bad)) << bad;
    EXPECT_FALSE(SetCrispelFrontLevel(r.front, bad)) << bad;
  }
  for (std::int32_t bad : {-1, 8}) EXPECT_FALSE(SetSize(r.front.lowvane, bad)) << bad;
  for (std::int32_t bad : {-1, 2}) EXPECT_FALSE(SetEnable(r.vantorCenter.enable, bad)) << bad;
  EXPECT_FALSE(SetCrispelFrontEnable(r.front, 2));

  EXPECT_FLOAT_EQ(r.front.lowvane.level.Get(), 0.3f);
  EXPECT_FLOAT_EQ(r.front.lowvane.maxGain.Get(), 3.8f);
  EXPECT_FLOAT_EQ(r.crispelCenter.level.Get(), 0.3f);
  EXPECT_FLOAT_EQ(r.vantorCenter.level.Get(), 0.5f);
  EXPECT_FLOAT_EQ(r.front.crispelLeft.level.Get(), 0.3f);
  EXPECT_EQ(r.front.lowvane.size.Get(), 3);
  EXPECT_EQ(r.vantorCenter.enable.Get(), 1);
  EXPECT_EQ(r.front.crispelRight.enable.Get(), 1);
}

TEST(StageRecords, SettersStoreBoundariesAndDerivedValues) {
  StageRecords r;
  InitStageRecords(r);
  EXPECT_TRUE(SetLevel(r.front.lowvane, 1.0f));
  EXPECT_EQ(r.front.lowvane.maxGain.Get(), 8.0f);
  EXPECT_TRUE(SetLevel(r.front.lowvane, 0.0f));
  EXPECT_EQ(r.front.lowvane.maxGain.Get(), 2.0f);
  EXPECT_TRUE(SetSize(r.front.lowvane, 7));
  EXPECT_EQ(r.front.lowvane.size.Get(), 7);
  EXPECT_TRUE(SetCrispelFrontLevel(r.front, 0.53f));
  EXPECT_EQ(r.front.crispelLeft.level.Get(), 0.53f);
  EXPECT_EQ(r.front.crispelRight.level.Get(), 0.53f);
  EXPECT_TRUE(SetCrispelFrontEnable(r.front, 0));
  EXPECT_EQ(r.front.crispelLeft.enable.Get(), 0);
  EXPECT_EQ(r.front.crispelRight.enable.Get(), 0);

  SetOutputMask(r.front.surround, 0x43);
  EXPECT_EQ(r.front.surround.headphone.Get(), 1);
  SetOutputMask(r.front.surround, 0x03);
  EXPECT_EQ(r.front.surround.headphone.Get(), 0);
}

TEST(StageRecords, ValidatingCopyTakesInRangeValuesAndKeepsTheRest) {
  StageRecords source;
  StageRecords destination;
  InitStageRecords(source);
  InitStageRecords(destination);
  SetLevel(source.front.lowvane, 1.0f);
  SetSize(source.lowvaneSub, 4);
  source.vantorCenter.level.Set(0.9f);
  source.front.surround.type.Set(3);
  // Out of range: the destination keeps its own values.
  source.crispelCenter.level.Set(kNaN);
  source.front.limiter.floor.Set(1.5f);
  source.front.lowvane.size.Set(8);
  source.front.surround.type.Set(4);
  source.mono.enable.Set(2);
  source.front.crispelLeft.fixed[0].Set(-0.5f);
  LowvaneWork work;
  destination.front.lowvane.work = &work;

  CopyStageRecordsValidated(destination, source);

  EXPECT_EQ(destination.front.lowvane.level.Get(), 1.0f);
  EXPECT_EQ(destination.front.lowvane.maxGain.Get(), 8.0f);
  EXPECT_EQ(destination.lowvaneSub.size.Get(), 4);
  EXPECT_EQ(destination.vantorCenter.level.Get(), 0.9f);
  EXPECT_FLOAT_EQ(destination.crispelCenter.level.Get(), 0.3f);
  EXPECT_EQ(destination.front.limiter.floor.Get(), 0.75f);
  EXPECT_EQ(destination.front.lowvane.size.Get(), 3);
  EXPECT_EQ(destination.front.surround.type.Get(), 2);
  EXPECT_EQ(destination.mono.enable.Get(), 1);
  EXPECT_EQ(destination.front.crispelLeft.fixed[0].Get(), 0.5f);
  EXPECT_EQ(destination.front.lowvane.work, &work);
  EXPECT_EQ(destination.lowvaneSub.work, nullptr);
}

}  // namespace
}  // namespace ambr::dsp
