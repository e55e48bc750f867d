// The real effect library behind the speaker's filter of a test machine, and the property SETs
// the panel sent it.
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "platform/audio/HostAudioDriver.h"
#include "speaker/panel/tests/PanelSession.h"

namespace panel_test {

// The effect library loaded as the driver loads it, behind the speaker's filter; `mode`, when
// not negative, is its input mode (6 is not stereo, so surround is active with the effect on).
std::shared_ptr<platform::HostAudioDriver> PlugEffect(PanelSession& session, LONG mode = -1);

struct EffectSet {
  ULONG id;
  LONG value;
  bool operator==(const EffectSet&) const = default;
};
std::ostream& operator<<(std::ostream& out, const EffectSet& s);

// The SET requests the effect received, in order.
std::vector<EffectSet> SetsReceived(const platform::HostAudioDriver& driver);

}  // namespace panel_test
