// Stage records with a work area attached and a family bound, as a processor holds them.
#pragma once

#include <memory>

#include "ambr_library/dsp/StageRecords.h"
#include "ambr_library/dsp/WorkArea.h"

namespace ambr::dsp {

struct BoundStages {
  StageRecords records;
  std::unique_ptr<WorkArea> work = std::make_unique<WorkArea>();

  explicit BoundStages(const RateFamily& family = kFamilyB, std::int32_t filterSet = 0) {
    InitStageRecords(records);
    BindRateFamily(records, *work, family, filterSet);
  }
};

}  // namespace ambr::dsp
