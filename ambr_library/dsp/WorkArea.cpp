/*
 * Ties a processor's stage records to its filter states and to the coefficients of one rate
 * family. BindRateFamily attaches the work pointers, binds each stage's work, then applies the
 * filter set and the Lowvane levels. Each Bind first replaces the whole object with a default one,
 * which empties the guard list, and only then registers the addresses of its own members, so a
 * work area must stay where it is once bound.
 */
#include "ambr_library/dsp/WorkArea.h"

namespace ambr::dsp {
namespace {

// Points the records' work pointers at the work area.
void AttachWork(StageRecords& records, WorkArea& work) {
  records.lowvaneSub.work = &work.lowvaneSub;
  records.crispelCenter.work = &work.crispelCenter;
  records.vantorCenter.work = &work.vantorCenter;
  FrontGroup& front = records.front;
  front.lowvane.work = &work.lowvaneFront;
  front.vantorLeft.work = &work.vantorLeft;
  front.vantorRight.work = &work.vantorRight;
  front.limiter.work = &work.limiter;
  front.surround.work = &work.surround;
  front.crispelLeft.work = &work.crispelLeft;
  front.crispelRight.work = &work.crispelRight;
  records.mono.work = &work.mono;
}

}  // namespace

void LowvaneWork::Bind(const RateFamily& family) {
  *this = LowvaneWork{};
  rows = family.lowvane;
  attack = family.lowvaneAttack;
  release = family.lowvaneRelease;
  // The gain is left out: in silence its recursion adds 0.02 × 0.71 = 0.0142 per sample, up to the
  // maximum gain, so it does not decay towards zero.
  guard.Register({&lowPass1, &lowPass2, &bandPass1[0], &bandPass1[1], &bandPass2[0],
                  &bandPass2[1], &envelope});
}

void CrispelWork::Bind(const RateFamily& family) {
  *this = CrispelWork{};
  coeffs = &family.crispel;
  guard.Register({&state[0], &state[1]});
}

void VantorWork::Bind(const RateFamily& family) {
  *this = VantorWork{};
  coeffs = &family.vantor;
  guard.Register(&state);
}

void LimiterWork::Bind(const RateFamily& family) {
  *this = LimiterWork{};
  release = family.limiterRelease;
}

// Both shapes are bound because SurroundRun picks one per block by the headphone flag, so a change
// of output needs no new binding.
void SurroundWork::Bind(const RateFamily& family) {
  *this = SurroundWork{};
  speaker = &family.surroundSpeaker;
  headphone = &family.surroundHeadphone;
  allPass = &family.surroundAllPass;
  guard.Register({&biquad[0], &biquad[1], &allPassState});
}

void MonoSynthesisWork::Bind() {
  *this = MonoSynthesisWork{};
  for (int i = 0; i < 3; ++i) guard.Register({&left[i], &right[i]});
}

void RenderCoreWork::Bind() {
  *this = RenderCoreWork{};
  guard.Register({&sectionA, &sectionB, &sectionC});
  for (int i = 0; i < 3; ++i) guard.Register({&differenceSpatialiser[i], &sumSpatialiser[i]});
  guard.Register({&subCrossover[0], &subCrossover[1]});
  // The words come to 3 + 6 + 2 + 10 = 21, exactly the guard's capacity; one more would be ignored
  // and never flushed.
  for (auto& state : satelliteCrossover) guard.Register({&state[0], &state[1]});
}

// The set is read once, since a setter may change it between the range check and the indexing.
const CrossoverPair& WorkArea::Crossover() const {
  const std::int32_t set = filterSet.Get();
  return family->crossover[set >= 0 && set < kFilterSets ? set : 0];
}

void BindRateFamily(StageRecords& records, WorkArea& work, const RateFamily& family,
                    std::int32_t filterSet) {
  AttachWork(records, work);
  work.family = &family;
  work.lowvaneSub.Bind(family);
  work.lowvaneFront.Bind(family);
  for (CrispelWork* crispel : {&work.crispelCenter, &work.crispelLeft, &work.crispelRight}) {
    crispel->Bind(family);
  }
  for (VantorWork* vantor : {&work.vantorCenter, &work.vantorLeft, &work.vantorRight}) {
    vantor->Bind(family);
  }
  work.limiter.Bind(family);
  work.surround.Bind(family);
  work.mono.Bind();
  work.core.Bind();
  SetFilterSet(&work, filterSet);
  // Setting each level to its own value derives the maximum gain again: 0.3 gives 0.3 × 6 + 2 =
  // 3.8.
  for (LowvaneStage* stage : {&records.lowvaneSub, &records.front.lowvane}) {
    SetLevel(*stage, stage->level.Get());
  }
}

bool SetFilterSet(WorkArea* work, std::int32_t filterSet) {
  if (filterSet < 0 || filterSet >= kFilterSets) return false;
  if (work) work->filterSet.Set(filterSet);
  return true;
}

}  // namespace ambr::dsp
