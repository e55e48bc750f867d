// The effect before Vista: it runs inside the speaker's audio driver, which hands the Kernel
// Streaming property requests of the effect's property set to the effect library. This object
// opens the speaker's audio filter and sends those requests.
#pragma once

#include <optional>

#include "ambr_library/AmbrPropertySet.h"
#include "speaker/device/StravikComObject.h"

// The speaker's audio filter, opened for reading and writing, or null when no audio interface of
// the speaker is present or none answers a property request.
HANDLE FindKsFilter();

class StravikXpObject : public StravikComObject {
 public:
  explicit StravikXpObject(QuenbyRegManager& settings = g_RegManager);
  ~StravikXpObject() override;

  // Each operation that sends requests is true only when every request succeeded; without a
  // filter nothing is sent and the operations are false.
  bool Open() override;
  bool Close() override;
  bool IsAvailable() override { return filter_ != nullptr; }
  bool IsEffectEnabled() override;
  bool IsHeadphoneMode() override;
  bool EnableEffect() override;
  bool DisableEffect() override;
  bool SetHeadphoneOn() override;
  bool SetHeadphoneOff() override;
  bool SetCenterLevel(SHORT level) override;
  bool SetSurroundLevel(SHORT level) override;
  // 12 when it cannot be read.
  int GetInputMode() override;
  bool IsLowvaneFrontEnable() override;
  bool SetLowvaneFrontEnable(bool enable) override;
  bool SetLowvaneSize(int size) override;
  bool SetInputGain(int decibels) override;
  bool SetLowvaneFrontLevel(int percent) override;

 private:
  // A GET: the value, or `start` when there is no filter or the request fails.
  LONG Read(ambr::AmbrPropertyId id, LONG start);
  bool Write(ambr::AmbrPropertyId id, LONG value);

  HANDLE filter_ = nullptr;
};
