/*
 * Plugs a loaded effect library in behind a test machine's speaker filter, and decodes the raw
 * requests recorded by the driver that plugging returns into id and value pairs.
 */
#include "speaker/panel/tests/EffectRequests.h"

#include <gtest/gtest.h>

#include <string>

#include "ambr_library/HostedManager.h"
#include "platform/audio/KsAudioFilters.h"
#include "win/ks.h"

namespace panel_test {

std::shared_ptr<platform::HostAudioDriver> PlugEffect(PanelSession& session, LONG mode) {
  std::string error;
  auto loaded = ambr::HostedManager::Load(AMBR4_KERN_PATH, error);
  // A failed load is recorded as a test failure but does not stop here: the driver is still
  // plugged, around a null manager.
  EXPECT_NE(loaded, nullptr) << error;
  if (loaded != nullptr && mode >= 0) loaded->Manager().SetAMBRMode(mode);
  return session.Machine()->Get<platform::KsAudioFilters>().PlugSpeaker(
      std::make_shared<platform::HostAudioDriver>(std::move(loaded)));
}

std::ostream& operator<<(std::ostream& out, const EffectSet& s) { return out << "{" << s.id << ", " << s.value << "}"; }

std::vector<EffectSet> SetsReceived(const platform::HostAudioDriver& driver) {
  std::vector<EffectSet> sets;
  const auto le32 = [](const std::vector<BYTE>& b, std::size_t at) {
    return static_cast<ULONG>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<ULONG>(b[at + 3]) << 24));
  };
  for (const auto& request : driver.Requests()) {
    // The property is a 16-byte set GUID, the id at byte 16 and the flags at byte 20; the GUID is
    // not compared.
    if (request.property.size() != 24 || request.data.size() != 4) continue;
    if (le32(request.property, 20) != KSPROPERTY_TYPE_SET) continue;
    sets.push_back({le32(request.property, 16), static_cast<LONG>(le32(request.data, 0))});
  }
  return sets;
}

}  // namespace panel_test
