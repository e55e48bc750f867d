/*
 * Checks the record layer that holds the stages' settings: its defaults, its range-checked setters
 * and its validating copy. A setter either stores a value together with whatever derives from it
 * and returns true, or returns false and leaves the record as it was. Calling Set on a field goes
 * round those checks, which is how the copy test plants bad values. InitStageRecords has to run
 * before the records are read or compared. Pointers to working memory belong to a record's own
 * processor and take no part in copying.
 */
#include "ambr_library/dsp/StageRecords.h"

#include "ambr_library/dsp/WorkArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ambr::dsp {
namespace {

// NaN compares false with every number, so a check written as "below 0 or above 1" would let it
// in. Range checks must accept only what is proved to be inside.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every field against the defaults the effect's design lists for it.
TEST(StageRecords, InitGivesTheDocumentedDefaults) {
  StageRecords r;
  InitStageRecords(r);
  const FrontGroup& f = r.front;
  // Each row names its field, because a failure inside the loop would otherwise not show which
  // setting was wrong.
  struct Setting {
    const char* field;
    std::int32_t value;
    std::int32_t documented;
  };
  const Setting settings[] = {
      {"Lowvane sub enable", r.lowvaneSub.enable.Get(), 1},
      {"Lowvane sub size", r.lowvaneSub.size.Get(), 0},
      {"Crispel centre enable", r.crispelCenter.enable.Get(), 1},
      {"Vantor centre enable", r.vantorCenter.enable.Get(), 1},
      {"front enable", f.enable.Get(), 1},
      {"Lowvane front enable", f.lowvane.enable.Get(), 1},
      {"Lowvane front size", f.lowvane.size.Get(), 3},
      {"Vantor front-left enable", f.vantorLeft.enable.Get(), 1},
      {"Vantor front-right enable", f.vantorRight.enable.Get(), 1},
      {"limiter enable", f.limiter.enable.Get(), 1},
      {"surround enable", f.surround.enable.Get(), 1},
      {"surround variant", f.surround.variant.Get(), 1},
      {"surround type", f.surround.type.Get(), 2},
      {"surround headphone", f.surround.headphone.Get(), 0},
      {"Crispel front-left enable", f.crispelLeft.enable.Get(), 1},
      {"Crispel front-right enable", f.crispelRight.enable.Get(), 1},
      {"mono enable", r.mono.enable.Get(), 1},
  };
  for (const Setting& s : settings) EXPECT_EQ(s.value, s.documented) << s.field;

  struct Amount {
    const char* field;
    float value;
    float documented;
  };
  // Maximum gains are derived values that have to agree with their levels: 2 + 6 * 0.3 = 3.8 for
  // both Lowvane stages.
  const Amount amounts[] = {
      {"Lowvane sub level", r.lowvaneSub.level.Get(), 0.3f},
      {"Lowvane sub maximum gain", r.lowvaneSub.maxGain.Get(), 3.8f},
      {"Crispel centre level", r.crispelCenter.level.Get(), 0.3f},
      {"Vantor centre level", r.vantorCenter.level.Get(), 0.5f},
      {"Lowvane front level", f.lowvane.level.Get(), 0.3f},
      {"Lowvane front maximum gain", f.lowvane.maxGain.Get(), 3.8f},
      {"Vantor front-left level", f.vantorLeft.level.Get(), 0.4f},
      {"Vantor front-right level", f.vantorRight.level.Get(), 0.4f},
      {"limiter floor", f.limiter.floor.Get(), 0.75f},
      {"limiter gain when disabled", f.limiter.disabledGain.Get(), 1.0f},
      {"surround level", f.surround.level.Get(), 0.8f},
      {"surround centre gain", f.surround.centreGain.Get(), 0.5f},
      {"Crispel front-left level", f.crispelLeft.level.Get(), 0.3f},
      {"Crispel front-right level", f.crispelRight.level.Get(), 0.3f},
      {"mono gain when enabled", r.mono.enabledGain.Get(), 0.56f},
      {"mono fixed", r.mono.fixed.Get(), 1.0f},
      {"mono gain when disabled", r.mono.disabledGain.Get(), 1.0f},
  };
  for (const Amount& a : amounts) EXPECT_FLOAT_EQ(a.value, a.documented) << a.field;

  struct Fixed {
    const char* stage;
    const Level* values;
    std::vector<float> documented;
  };
  // The length of the documented list decides how many values are compared, so the limiter is
  // checked for two and the other stages for three. A list longer than the stage's array would
  // read past its end.
  const Fixed fixed[] = {
      {"Lowvane sub", r.lowvaneSub.fixed, {0.5f, 1.0f, 1.0f}},
      {"Crispel centre", r.crispelCenter.fixed, {0.5f, 1.0f, 0.71f}},
      {"Vantor centre", r.vantorCenter.fixed, {0.5f, 1.0f, 0.707f}},
      {"front", f.fixed, {0.5f, 1.0f, 0.5f}},
      {"Lowvane front", f.lowvane.fixed, {0.5f, 1.0f, 1.0f}},
      {"Vantor front-left", f.vantorLeft.fixed, {0.5f, 1.0f, 0.707f}},
      {"Vantor front-right", f.vantorRight.fixed, {0.5f, 1.0f, 0.707f}},
      {"limiter", f.limiter.fixed, {1.0f, 1.0f}},
      {"surround", f.surround.fixed, {1.0f, 1.0f, 1.0f}},
      {"Crispel front-left", f.crispelLeft.fixed, {0.5f, 1.0f, 0.71f}},
      {"Crispel front-right", f.crispelRight.fixed, {0.5f, 1.0f, 0.71f}},
  };
  for (const Fixed& stage : fixed)
    for (std::size_t i = 0; i < stage.documented.size(); ++i)
      EXPECT_FLOAT_EQ(stage.values[i].Get(), stage.documented[i]) << stage.stage << " fixed value " << i;

  // Initialising leaves the stage without working memory; the pointer is set when the records are
  // bound.
  EXPECT_EQ(r.lowvaneSub.work, nullptr);
}

// Tries values just outside each range, plus NaN and infinity for the levels. Levels run from 0 to
// 1, Lowvane sizes from 0 to 7, and enables are 0 or 1.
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
  // One setter serves both front Crispel stages, so a refusal has to leave left and right alike
  // untouched.
  EXPECT_FALSE(SetCrispelFrontEnable(r.front, 2));

  EXPECT_FLOAT_EQ(r.front.lowvane.level.Get(), 0.3f);
  // The derived maximum must survive too. A setter that computed it before checking the level
  // would fail here.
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
  // The ends of the range are valid and fix the derived gain: level 1 gives 2 + 6 = 8, level 0
  // gives 2. Both are exact in binary, so EXPECT_EQ is enough.
  EXPECT_TRUE(SetLevel(r.front.lowvane, 1.0f));
  EXPECT_EQ(r.front.lowvane.maxGain.Get(), 8.0f);
  EXPECT_TRUE(SetLevel(r.front.lowvane, 0.0f));
  EXPECT_EQ(r.front.lowvane.maxGain.Get(), 2.0f);
  EXPECT_TRUE(SetSize(r.front.lowvane, 7));
  EXPECT_EQ(r.front.lowvane.size.Get(), 7);
  // A single call must reach both sides, or the front pair would be processed unevenly.
  EXPECT_TRUE(SetCrispelFrontLevel(r.front, 0.53f));
  EXPECT_EQ(r.front.crispelLeft.level.Get(), 0.53f);
  EXPECT_EQ(r.front.crispelRight.level.Get(), 0.53f);
  EXPECT_TRUE(SetCrispelFrontEnable(r.front, 0));
  EXPECT_EQ(r.front.crispelLeft.enable.Get(), 0);
  EXPECT_EQ(r.front.crispelRight.enable.Get(), 0);

  SetOutputMask(r.front.surround, 0x43);
  EXPECT_EQ(r.front.surround.headphone.Get(), 1);
  // Going back to the plain stereo mask must clear the flag. A setter that could only raise it
  // would leave the headphone filter in use.
  SetOutputMask(r.front.surround, 0x03);
  EXPECT_EQ(r.front.surround.headphone.Get(), 0);
}

// Each field is judged by itself: one bad value does not stop the valid ones around it from being
// copied, and in its place the destination keeps what it had, here the default.
TEST(StageRecords, ValidatingCopyTakesInRangeValuesAndKeepsTheRest) {
  StageRecords source;
  StageRecords destination;
  InitStageRecords(source);
  InitStageRecords(destination);
  SetLevel(source.front.lowvane, 1.0f);
  SetSize(source.lowvaneSub, 4);
  // Set stores without a range check, unlike the setters above, so the bad values further down get
  // into the source as well.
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
  // Only this stage of the destination gets working memory; the source's pointers are null from
  // its initialisation.
  destination.front.lowvane.work = &work;

  CopyStageRecordsValidated(destination, source);

  EXPECT_EQ(destination.front.lowvane.level.Get(), 1.0f);
  // The maximum gain travels with its level, so the pair still agrees after the copy.
  EXPECT_EQ(destination.front.lowvane.maxGain.Get(), 8.0f);
  EXPECT_EQ(destination.lowvaneSub.size.Get(), 4);
  EXPECT_EQ(destination.vantorCenter.level.Get(), 0.9f);
  EXPECT_FLOAT_EQ(destination.crispelCenter.level.Get(), 0.3f);
  // The source held 1.5, outside the range, so the destination's own 0.75 stays.
  EXPECT_EQ(destination.front.limiter.floor.Get(), 0.75f);
  EXPECT_EQ(destination.front.lowvane.size.Get(), 3);
  EXPECT_EQ(destination.front.surround.type.Get(), 2);
  EXPECT_EQ(destination.mono.enable.Get(), 1);
  EXPECT_EQ(destination.front.crispelLeft.fixed[0].Get(), 0.5f);
  // Taking over the source's null would cut the stage off from its filter memory, and a pointer
  // from a bound source would make two processors share one state.
  EXPECT_EQ(destination.front.lowvane.work, &work);
  EXPECT_EQ(destination.lowvaneSub.work, nullptr);
}

}  // namespace
}  // namespace ambr::dsp
