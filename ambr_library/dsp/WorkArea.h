// A processor's working state: the filter states, coefficient bindings and guard lists of every
// stage and of the render core. Only the processor's audio thread touches it, apart from the
// filter-set selection, which setters may change at any time.
#pragma once

#include <cstdint>

#include "ambr_library/dsp/DenormalGuard.h"
#include "ambr_library/dsp/PlaneOps.h"
#include "ambr_library/dsp/RateFamily.h"
#include "ambr_library/dsp/SharedValue.h"
#include "ambr_library/dsp/StageRecords.h"

namespace ambr::dsp {

struct LowvaneWork {
  const LowvaneRow* rows = nullptr;  // the family's rows; the stage's size picks one per block
  float attack = 0.0f;
  float release = 0.0f;
  float lowPass1 = 0.0f;
  float lowPass2 = 0.0f;
  float bandPass1[2] = {};
  float bandPass2[2] = {};
  float envelope = 0.0f;
  float gain = 0.0f;
  DenormalGuard<7> guard;

  void Bind(const RateFamily& family);
};

struct CrispelWork {
  const BiquadCoeffs* coeffs = nullptr;
  float state[2] = {};
  DenormalGuard<2> guard;

  void Bind(const RateFamily& family);
};

struct VantorWork {
  const FirstOrderCoeffs* coeffs = nullptr;
  float state = 0.0f;
  DenormalGuard<1> guard;

  void Bind(const RateFamily& family);
};

// The gain never falls below the floor, so there is nothing to guard.
struct LimiterWork {
  float release = 0.0f;
  float gain = 1.0f;

  void Bind(const RateFamily& family);
};

struct SurroundWork {
  const BiquadCoeffs* speaker = nullptr;
  const BiquadCoeffs* headphone = nullptr;
  const AllPassCoeffs* allPass = nullptr;
  float biquad[2] = {};
  float allPassState = 0.0f;
  DenormalGuard<3> guard;

  void Bind(const RateFamily& family);
};

struct MonoSynthesisWork {
  float left[3] = {};
  float right[3] = {};
  DenormalGuard<6> guard;

  void Bind();
};

// The filters the render core owns, with their own guard list.
struct RenderCoreWork {
  float sectionA = 0.0f;
  float sectionB = 0.0f;
  float sectionC = 0.0f;
  float differenceSpatialiser[3] = {};
  float sumSpatialiser[3] = {};
  float subCrossover[2] = {};
  float satelliteCrossover[5][2] = {};  // L, R, Ls, Rs, C
  DenormalGuard<21> guard;

  void Bind();
};

struct WorkArea {
  const RateFamily* family = nullptr;
  SharedValue<std::int32_t> filterSet;
  LowvaneWork lowvaneSub;
  LowvaneWork lowvaneFront;
  CrispelWork crispelCenter;
  CrispelWork crispelLeft;
  CrispelWork crispelRight;
  VantorWork vantorCenter;
  VantorWork vantorLeft;
  VantorWork vantorRight;
  LimiterWork limiter;
  SurroundWork surround;
  MonoSynthesisWork mono;
  RenderCoreWork core;

  // The pair the filter set selects, in the bound family.
  const CrossoverPair& Crossover() const;
};

// Binds a rate family: the records' work pointers lead to this work area, every stage's
// coefficients come from the family, every filter state and gain starts afresh, the guard lists
// are rebuilt and the stage parameters re-applied. On the audio thread, before its first block.
void BindRateFamily(StageRecords& records, WorkArea& work, const RateFamily& family,
                    std::int32_t filterSet);

// 0 to 3; false otherwise. With a work area, selects the crossover pair from the next block on
// and keeps the filter states.
bool SetFilterSet(WorkArea* work, std::int32_t filterSet);

}  // namespace ambr::dsp
