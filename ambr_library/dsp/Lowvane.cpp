#include <algorithm>
#include <cmath>

#include "ambr_library/dsp/Stages.h"
#include "ambr_library/dsp/WorkArea.h"

namespace ambr::dsp {

void ProcessLowvane(const LowvaneStage& stage, float detector, float* a, float* b, float* bass,
                    std::size_t n) {
  LowvaneWork& work = *stage.work;
  n = std::min(n, kBlockSize);
  const std::int32_t size = stage.size.Get();
  const LowvaneRow& row = work.rows[size >= 0 && size < kLowvaneSizes ? size : 0];
  const float level = stage.level.Get();
  const float maxGain = stage.maxGain.Get();
  const FirstOrderCoeffs lowPass = {row.c, row.p, row.c};

  float m[kBlockSize];
  for (std::size_t i = 0; i < n; ++i) m[i] = a[i] + b[i];
  FirstOrder(lowPass, work.lowPass1, m, n);
  // Each input carries half of the low-passed sum, so half is what leaves each.
  for (std::size_t i = 0; i < n; ++i) {
    a[i] = a[i] - 0.5f * m[i];
    b[i] = b[i] - 0.5f * m[i];
  }
  FirstOrder(lowPass, work.lowPass2, m, n);
  float h1[kBlockSize];
  float h2[kBlockSize];
  BandPass(row.bandPass1, work.bandPass1, m, h1, n);
  BandPass(row.bandPass2, work.bandPass2, m, h2, n);

  float envelope = work.envelope;
  float gain = work.gain;
  for (std::size_t i = 0; i < n; ++i) {
    const float h = -(h1[i] + h2[i]);
    const float e = std::fabs(h);
    if (e > envelope) {
      envelope = e - (e - envelope) * work.attack;
    } else {
      envelope = e + (envelope - e) * work.release;
    }
    const float k = (detector > 0.0f ? envelope * detector : envelope) * gain;
    gain = gain + 0.02f * (0.71f - k * k * gain);
    gain = std::min(gain, maxGain);
    bass[i] = (gain * h + 0.5f * m[i]) * level;
  }
  work.envelope = envelope;
  work.gain = gain;
  work.guard.Run();
}

}  // namespace ambr::dsp
