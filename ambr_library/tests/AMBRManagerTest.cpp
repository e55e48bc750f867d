/*
 * Checks the manager's setters and getters, the master record behind them and the copies held by
 * its processors. Settings() describes each setting as a row of functions, and one test drives all
 * rows through valid and refused values. Further tests cover derived values, processors joining
 * and leaving, concurrent use, failed allocations and pool tags. The last ones fix the position of
 * virtual functions that the host calls by slot and the two exported entry points.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <atomic>
#include <thread>

#include "ambr_library/PoolTags.h"
#include "ambr_library/tests/AmbrTestSupport.h"
#include "ambr_library/tests/NonFinite.h"

namespace ambr {
namespace {

using testing::ManagerTest;

using testing::kNaN;

// One setting as the manager's slots and a record see it.
struct Setting {
  const char* name;
  // Every value travels as a double, which holds each LONG and float exactly, and is converted to
  // the setter's own type on the call.
  std::function<NTSTATUS(AMBRManager&, double)> set;
  std::function<double(AMBRManager&)> get;
  std::function<double(const AmbrParameters&)> record;  // what a processor's record holds
  double initial;
  bool boolean;  // refused values still succeed
  // Applied in order to one manager, so a refused value is checked against the last accepted one.
  std::vector<std::pair<double, bool>> values;  // value, accepted
};

// Turns a setter into a function that takes a double. The overload below does the same for
// getters, and the signature of the member picks between them.
template <typename T>
std::function<NTSTATUS(AMBRManager&, double)> Slot(NTSTATUS (AMBRManager::*set)(T)) {
  return [set](AMBRManager& m, double v) { return (m.*set)(static_cast<T>(v)); };
}
template <typename T>
std::function<double(AMBRManager&)> Slot(T (AMBRManager::*get)()) {
  return [get](AMBRManager& m) { return static_cast<double>((m.*get)()); };
}
// Wraps a function that reads one field of a record, so the same row can check the master and the
// processors' records.
template <typename T>
std::function<double(const AmbrParameters&)> Field(T read) {
  return [read](const AmbrParameters& p) { return static_cast<double>(read(p)); };
}

// Accepts 0 to 1 with both ends included, and tries 0.0001 beyond each end and NaN. The four
// refused values follow 1.0, which must survive them all. The accepted numbers are exact in
// binary, so they can be compared without a tolerance.
const std::vector<std::pair<double, bool>> kUnitValues = {
    {0.25, true}, {0.0, true}, {1.0, true}, {-0.0001, false}, {1.0001, false}, {kNaN, false}, {-1.0, false}, {0.75, true}};
// A setter takes only 0 and 1. After 0 the value 2 must leave 0 in place, which shows that it is
// not treated as true, and after 1 the value 255 must leave 1.
const std::vector<std::pair<double, bool>> kFlagValues = {{0, true}, {2, false}, {1, true}, {255, false}, {0, true}};

// Builds the values for a setting that ranges from 0 to maximum. UpTo(11) accepts 0, 11 and 1, and
// refuses 12, -1 and the largest LONG.
std::vector<std::pair<double, bool>> UpTo(LONG maximum) {
  return {{0, true}, {static_cast<double>(maximum), true}, {static_cast<double>(maximum + 1), false}, {-1, false},
          {1, true}, {2147483647.0, false}};
}

std::vector<Setting> Settings() {
  using M = AMBRManager;
  using P = const AmbrParameters&;
  // The rows for the front Crispel pair read only the right channel's record, and the left one is
  // checked in SettersKeepDerivedValuesInStep. OutputMode is read through OutputModeIndex(),
  // because the record's own OutputMode field holds a channel layout and not the index passed to
  // the setter.
  return {
      {"Enable", Slot(&M::SetEnable), Slot(&M::GetEnable), Field([](P p) { return p.Enable.Get(); }), 1, true, kFlagValues},
      {"InputGain", Slot(&M::SetInputGain), Slot(&M::GetInputGain), Field([](P p) { return p.InputGain.Get(); }), 0.5,
       false, kUnitValues},
      {"OutputGain", Slot(&M::SetOutputGain), Slot(&M::GetOutputGain), Field([](P p) { return p.OutputGain.Get(); }), 1.0,
       false, kUnitValues},
      {"DownmixGain", Slot(&M::SetDownmixGain), Slot(&M::GetDownmixGain), Field([](P p) { return p.DownmixGain.Get(); }),
       0.71f, false, kUnitValues},
      {"SurroundLevel", Slot(&M::SetSurroundLevel), Slot(&M::GetSurroundLevel),
       Field([](P p) { return p.SurroundLevel.Get(); }), 0.6f, false, kUnitValues},
      {"AMBRMode", Slot(&M::SetAMBRMode), Slot(&M::GetAMBRMode), Field([](P p) { return p.AMBRMode.Get(); }), 6, false,
       UpTo(11)},
      {"OutputMode", Slot(&M::SetOutputMode), Slot(&M::GetOutputMode), Field([](P p) { return p.OutputModeIndex(); }), 0,
       false, UpTo(8)},
      {"FilterSet", Slot(&M::SetFilterSet), Slot(&M::GetFilterSet), Field([](P p) { return p.FilterSet.Get(); }), 0,
       false, UpTo(3)},
      {"LowvaneSubEnable", Slot(&M::SetLowvaneSubEnable), Slot(&M::GetLowvaneSubEnable),
       Field([](P p) { return p.stages.lowvaneSub.enable.Get(); }), 1, true, kFlagValues},
      {"LowvaneSubSize", Slot(&M::SetLowvaneSubSize), Slot(&M::GetLowvaneSubSize),
       Field([](P p) { return p.stages.lowvaneSub.size.Get(); }), 0, false, UpTo(4)},
      {"LowvaneSubLevel", Slot(&M::SetLowvaneSubLevel), Slot(&M::GetLowvaneSubLevel),
       Field([](P p) { return p.stages.lowvaneSub.level.Get(); }), 0.3f, false, kUnitValues},
      {"LowvaneFrontEnable", Slot(&M::SetLowvaneFrontEnable), Slot(&M::GetLowvaneFrontEnable),
       Field([](P p) { return p.stages.front.lowvane.enable.Get(); }), 1, true, kFlagValues},
      {"LowvaneSize", Slot(&M::SetLowvaneSize), Slot(&M::GetLowvaneSize),
       Field([](P p) { return p.stages.front.lowvane.size.Get(); }), 3, false, UpTo(7)},
      {"LowvaneFrontLevel", Slot(&M::SetLowvaneFrontLevel), Slot(&M::GetLowvaneFrontLevel),
       Field([](P p) { return p.stages.front.lowvane.level.Get(); }), 0.3f, false, kUnitValues},
      {"CrispelFrontEnable", Slot(&M::SetCrispelFrontEnable), Slot(&M::GetCrispelFrontEnable),
       Field([](P p) { return p.stages.front.crispelRight.enable.Get(); }), 1, true, kFlagValues},
      {"CrispelFrontLevel", Slot(&M::SetCrispelFrontLevel), Slot(&M::GetCrispelFrontLevel),
       Field([](P p) { return p.stages.front.crispelRight.level.Get(); }), 0.3f, false, kUnitValues},
      {"CrispelCenterEnable", Slot(&M::SetCrispelCenterEnable), Slot(&M::GetCrispelCenterEnable),
       Field([](P p) { return p.stages.crispelCenter.enable.Get(); }), 1, true, kFlagValues},
      {"CrispelCenterLevel", Slot(&M::SetCrispelCenterLevel), Slot(&M::GetCrispelCenterLevel),
       Field([](P p) { return p.stages.crispelCenter.level.Get(); }), 0.3f, false, kUnitValues},
      {"VantorEnable", Slot(&M::SetVantorEnable), Slot(&M::GetVantorEnable),
       Field([](P p) { return p.stages.vantorCenter.enable.Get(); }), 1, true, kFlagValues},
      {"VantorLevel", Slot(&M::SetVantorLevel), Slot(&M::GetVantorLevel),
       Field([](P p) { return p.stages.vantorCenter.level.Get(); }), 0.5, false, kUnitValues},
  };
}

TEST_F(ManagerTest, EverySetterValidatesIntoTheMasterAndBothProcessors) {
  for (const Setting& s : Settings()) {
    SCOPED_TRACE(s.name);
    // Each setting gets a new manager, so its initial value is the default and no other row can
    // affect it.
    AMBRManager* m = CreateAMBRManager();
    ASSERT_NE(m, nullptr);
    AMBRProcessorBase* first = m->CreateProcessor();
    AMBRProcessorBase* second = m->CreateProcessor();
    ASSERT_TRUE(first && second);
    // These pointers lead into the processors and are valid only until the Release calls below.
    const AmbrParameters* records[] = {&static_cast<AMBRProcessor*>(first)->Parameters(),
                                       &static_cast<AMBRProcessor*>(second)->Parameters()};
    EXPECT_EQ(s.get(*m), s.initial);
    double expected = s.initial;
    for (const auto& [value, accepted] : s.values) {
      SCOPED_TRACE(value);
      const NTSTATUS status = s.set(*m, value);
      // A refused boolean still returns success, so only the value checks that follow reveal the
      // refusal.
      EXPECT_EQ(status, accepted || s.boolean ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER);
      if (accepted) expected = value;
      EXPECT_EQ(s.get(*m), expected);
      // The getter, the master and both processors must agree after every call, whether it was
      // accepted or refused.
      EXPECT_EQ(s.record(m->Master()), expected);
      for (const AmbrParameters* r : records) EXPECT_EQ(s.record(*r), expected);
    }
    first->Release();
    second->Release();
    m->Release();
  }
}

TEST_F(ManagerTest, SettersKeepDerivedValuesInStep) {
  AMBRProcessor& p = AddProcessor();
  ASSERT_EQ(manager->SetLowvaneFrontLevel(1.0f), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetLowvaneSubLevel(0.5f), STATUS_SUCCESS);
  // The level setters also update maxGain, in the master as well as in the processor: 8 for the
  // front at level 1.0 and 5 for the sub at level 0.5. The cast only gives both list entries the
  // same pointer type.
  for (const AmbrParameters* r : {&manager->Master(), &static_cast<const AmbrParameters&>(p.Parameters())}) {
    EXPECT_EQ(r->stages.front.lowvane.maxGain.Get(), 8.0f);
    EXPECT_EQ(r->stages.lowvaneSub.maxGain.Get(), 5.0f);
  }
  // Headphone rendering follows the output layout.
  ASSERT_EQ(manager->SetOutputMode(1), STATUS_SUCCESS);
  // Index 1 selects a layout value of 0x43 and turns headphone rendering on. Index 8 selects 0x3F
  // and turns it off again, so the flag must be updated in both directions.
  EXPECT_EQ(p.Parameters().OutputMode.Get(), 0x43u);
  EXPECT_EQ(p.Parameters().stages.front.surround.headphone.Get(), 1);
  ASSERT_EQ(manager->SetOutputMode(8), STATUS_SUCCESS);
  EXPECT_EQ(p.Parameters().OutputMode.Get(), 0x3Fu);
  EXPECT_EQ(p.Parameters().stages.front.surround.headphone.Get(), 0);
  // The crossover of a processor follows the filter set.
  ASSERT_EQ(manager->SetFilterSet(2), STATUS_SUCCESS);
  EXPECT_EQ(p.Work().filterSet.Get(), 2);
  // A refused set must not touch the work area either, so the crossover stays on set 2.
  EXPECT_EQ(manager->SetFilterSet(4), STATUS_INVALID_PARAMETER);
  EXPECT_EQ(p.Work().filterSet.Get(), 2);
  // The front Crispel pair moves as one.
  ASSERT_EQ(manager->SetCrispelFrontLevel(0.9f), STATUS_SUCCESS);
  ASSERT_EQ(manager->SetCrispelFrontEnable(0), STATUS_SUCCESS);
  EXPECT_EQ(p.Parameters().stages.front.crispelLeft.level.Get(), 0.9f);
  EXPECT_EQ(p.Parameters().stages.front.crispelLeft.enable.Get(), 0);
}

TEST_F(ManagerTest, FreshManagerHasTheDefaults) {
  EXPECT_EQ(manager->GetOutputMode(), 0);
  EXPECT_EQ(manager->Master().OutputMode.Get(), 0x03u);
  EXPECT_EQ(manager->GetFilterSet(), 0);
  // A processor starts from the defaults, not from the master, until its format is set.
  ASSERT_EQ(manager->SetInputGain(0.1f), STATUS_SUCCESS);
  AMBRProcessor& p = AddProcessor();
  EXPECT_EQ(p.Parameters().InputGain.Get(), 0.5f);
  EXPECT_EQ(p.BitsPerSample(), 16);
  EXPECT_EQ(p.Channels(), 2);
  EXPECT_EQ(p.ChannelMask(), 0x3u);
  // The master processes no audio and has no work area, so changes to the filter set must cope
  // with a null pointer there.
  EXPECT_EQ(manager->Master().workArea, nullptr);
  EXPECT_EQ(p.Parameters().workArea, &p.Work());
  // The stage records of a processor point into its own work area, so two processors do not share
  // filter state.
  EXPECT_EQ(p.Parameters().stages.front.lowvane.work, &p.Work().lowvaneFront);
}

TEST_F(ManagerTest, ProcessorsJoinAndLeaveTheList) {
  AddProcessor();
  // Created directly and not through AddProcessor, because the test releases it itself. Removing
  // the middle one checks that its neighbours stay linked.
  AMBRProcessorBase* middle = manager->CreateProcessor();
  AddProcessor();
  EXPECT_EQ(manager->ProcessorCount(), 3u);
  middle->Release();
  EXPECT_EQ(manager->ProcessorCount(), 2u);
  // The remaining two still receive changes.
  ASSERT_EQ(manager->SetAMBRMode(2), STATUS_SUCCESS);
  EXPECT_EQ(Processor(0).Parameters().AMBRMode.Get(), 2);
  EXPECT_EQ(Processor(1).Parameters().AMBRMode.Get(), 2);
}

// Setters, processors coming and going, and an audio thread reading its record, all at once.
TEST_F(ManagerTest, SettersProcessorsAndReadersRunTogether) {
  // Added before the threads start, so it receives every change and can be compared with the
  // manager at the end.
  AMBRProcessor& steady = AddProcessor();
  std::atomic<bool> done{false};
  std::thread setter([&] {
    // The remainders keep all three values in range: 0 to 1, 0 to 8 and 0 to 1. The last pass,
    // with i = 400, leaves 0.97, 4 and 0.4.
    for (int i = 0; i <= 400; ++i) {
      manager->SetInputGain(static_cast<float>(i % 101) / 100.0f);
      manager->SetOutputMode(i % 9);
      manager->SetLowvaneFrontLevel(static_cast<float>(i % 11) / 10.0f);
    }
    // Ends the other two loops, which would otherwise run for ever.
    done = true;
  });
  std::thread churn([&] {
    while (!done) {
      AMBRProcessorBase* p = manager->CreateProcessor();
      // A failed assertion returns from this lambda only, so the other threads carry on and can
      // still be joined.
      ASSERT_NE(p, nullptr);
      p->Release();
    }
  });
  std::thread audio([&] {
    while (!done) {
      // Reads while the setter writes. Each single value must be in range, but nothing is assumed
      // about two values belonging to the same change.
      const AmbrParameters& r = steady.Parameters();
      const float level = r.stages.front.lowvane.level.Get();
      EXPECT_GE(level, 0.0f);
      EXPECT_LE(r.InputGain.Get(), 1.0f);
      EXPECT_LT(r.OutputModeIndex(), kOutputModeCount);
    }
  });
  setter.join();
  churn.join();
  audio.join();
  // Compared only after all threads have ended. If an update had been lost on its way to the
  // processor, the two sides would differ.
  EXPECT_EQ(steady.Parameters().InputGain.Get(), manager->GetInputGain());
  EXPECT_EQ(steady.Parameters().OutputModeIndex(), manager->GetOutputMode());
  EXPECT_EQ(steady.Parameters().stages.front.lowvane.maxGain.Get(), manager->Master().stages.front.lowvane.maxGain.Get());
  EXPECT_EQ(manager->ProcessorCount(), 1u);
}

TEST_F(ManagerTest, EveryAllocationFailureIsCleanedUp) {
  // Count the allocations of a manager with two processors, then fail each in turn.
  auto& pool = Pool();
  // Only differences from this count matter, because the fixture has already made allocations of
  // its own.
  const size_t start = pool.AllocationCount();
  {
    AMBRManager* m = CreateAMBRManager();
    AMBRProcessorBase* a = m->CreateProcessor();
    AMBRProcessorBase* b = m->CreateProcessor();
    a->Release();
    b->Release();
    m->Release();
  }
  const size_t allocations = pool.AllocationCount() - start;
  // Two for the manager and three for each processor: 2 + 2 * 3 = 8.
  EXPECT_EQ(allocations, 8u);  // manager, master, and each processor with its record and work area
  // Taken after the trial run has released everything, so it is the level each failing run must
  // return to.
  const size_t live = pool.LiveCount();
  for (size_t failing = 0; failing < allocations; ++failing) {
    SCOPED_TRACE(failing);
    // Allocation numbers keep growing from pass to pass, so the one to fail is counted from the
    // current total.
    pool.FailAllocation(pool.AllocationCount() + failing);
    AMBRManager* m = CreateAMBRManager();
    AMBRProcessorBase* made[2] = {};
    if (m != nullptr) {
      for (AMBRProcessorBase*& p : made) p = m->CreateProcessor();
      // Only processors that were completely built may be in the list.
      EXPECT_EQ(m->ProcessorCount(), static_cast<ULONG>((made[0] != nullptr) + (made[1] != nullptr)));
      // A state of 1 means that the mutex is free. A failed creation must release it too, or the
      // setter below would wait for ever.
      EXPECT_EQ(m->ReadMutexState(), 1);
      // The manager must stay usable with whichever processors were made.
      EXPECT_EQ(m->SetVantorLevel(0.9f), STATUS_SUCCESS);
      for (AMBRProcessorBase* p : made)
        if (p != nullptr) p->Release();
      EXPECT_EQ(m->ReadMutexState(), 1);
      m->Release();
    }
    // The first two allocations belong to the manager itself, so their failure gives no manager.
    // Any later failure costs a processor instead.
    EXPECT_EQ(failing < 2, m == nullptr);
    EXPECT_TRUE(m == nullptr || made[0] == nullptr || made[1] == nullptr);
    // Everything allocated before the failure must have been freed again.
    EXPECT_EQ(pool.LiveCount(), live);
  }
}

// One manager with one processor holds five blocks, which fits the eight counted above for two
// processors. The master and the processor object have tags of their own, so each kind can be
// counted separately.
TEST_F(ManagerTest, PoolTagsNameWhatTheyHold) {
  AddProcessor();
  EXPECT_EQ(Pool().LiveCount(kManagerTag), 3u);  // the manager, the processor's record and work area
  EXPECT_EQ(Pool().LiveCount(kMasterTag), 1u);
  EXPECT_EQ(Pool().LiveCount(kProcessorTag), 1u);
}

// The host calls through the interfaces by slot; with this compiler's ABI a pointer to a
// virtual member holds 1 + the slot's byte offset in the table.
template <typename F>
std::ptrdiff_t SlotOf(F member) {
  // Mirrors the two words of a member pointer, the encoded slot and the adjustment of this.
  struct {
    std::ptrdiff_t pointer;
    std::ptrdiff_t adjustment;
  } representation;
  // Stops the build with a compiler whose member pointers have another size, where the copy below
  // would be wrong.
  static_assert(sizeof(member) == sizeof(representation));
  std::memcpy(&representation, &member, sizeof(member));
  // With 8-byte pointers slot 5 is held as 1 + 40 = 41, and (41 - 1) / 8 gives 5 again.
  return (representation.pointer - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Inserting or reordering a virtual function moves the ones after it and breaks callers that use
// the numbers. AMBRManager appends its own functions from slot 40, after those of its base, and
// the processor interface counts from 0 again. The table takes samples from each range and does
// not list every slot.
TEST(AmbrInterfaces, OperationsSitInTheirSlots) {
  using B = AMBRManagerBase;
  using M = AMBRManager;
  using P = AMBRProcessorBase;
  const std::pair<std::ptrdiff_t, int> slots[] = {
      {SlotOf(&B::Destroy), 0},
      {SlotOf(&B::Release), 1},
      {SlotOf(&B::CreateProcessor), 2},
      {SlotOf(&B::HandlePropertyIrp), 3},
      {SlotOf(&B::GetEnable), 4},
      {SlotOf(&B::SetEnable), 5},
      {SlotOf(&B::GetAMBRMode), 6},
      {SlotOf(&B::SetVantorEnable), 9},
      {SlotOf(&B::GetCrispelFrontEnable), 12},
      {SlotOf(&B::SetCrispelCenterEnable), 15},
      {SlotOf(&B::SetLowvaneFrontLevel), 19},
      {SlotOf(&B::GetLowvaneSize), 20},
      {SlotOf(&B::SetSurroundLevel), 23},
      {SlotOf(&B::GetInputGain), 24},
      {SlotOf(&B::SetOutputGain), 27},
      {SlotOf(&B::GetDownmixGain), 28},
      {SlotOf(&B::SetOutputMode), 31},
      {SlotOf(&B::GetLowvaneSubEnable), 32},
      {SlotOf(&B::SetLowvaneSubSize), 35},
      {SlotOf(&B::GetLowvaneSubLevel), 36},
      {SlotOf(&B::SaveSettings), 38},
      {SlotOf(&B::LoadSettings), 39},
      {SlotOf(&M::GetCrispelFrontLevel), 40},
      {SlotOf(&M::SetCrispelCenterLevel), 43},
      {SlotOf(&M::GetFilterSet), 44},
      {SlotOf(&M::SetFilterSet), 45},
      {SlotOf(&P::Destroy), 0},
      {SlotOf(&P::Release), 1},
      {SlotOf(&P::SetFormat), 2},
      {SlotOf(&P::ProcessFloat), 3},
      {SlotOf(&P::ProcessPcm), 4},
      {SlotOf(&P::Reserved), 5},
  };
  for (const auto& [actual, expected] : slots) EXPECT_EQ(actual, expected);
}

TEST(AmbrExports, InitialiseAndUnloadDoNothing) {
  // A null argument is enough, since the call has nothing to set up.
  EXPECT_EQ(DllInitialize(nullptr), STATUS_SUCCESS);
  EXPECT_EQ(DllUnload(), STATUS_SUCCESS);
}

}  // namespace
}  // namespace ambr
