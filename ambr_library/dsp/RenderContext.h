// What one block of the render core works on; shared by the block entry and the general path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ambr_library/dsp/InputModes.h"
#include "ambr_library/dsp/RenderCore.h"
#include "ambr_library/dsp/WorkArea.h"

namespace ambr::dsp {

struct RenderContext {
  const BlockSettings& settings;
  std::int32_t mode;  // 0 to 11
  const InputMode& row;
  const StageRecords& records;
  WorkArea& work;
  const InputPlanes& in;
  const OutputPlanes& out;
  ScratchPlanes& scratch;
  std::size_t n;

  bool Has(std::uint32_t bits) const { return (settings.outputMask & bits) == bits; }
};

// Every case but the stereo path: phantom or real centre, derived or given surrounds. The front
// pair's bass stage and high stages are left to the common tail, which runs them beside the
// subwoofer's.
void RenderGeneralPath(const RenderContext& c);

}  // namespace ambr::dsp
