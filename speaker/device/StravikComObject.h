// The panel's handle on the surround effect: one set of operations, two ways of reaching the
// effect (Kernel Streaming requests before Vista, registry values from Vista on).
#pragma once

#include "speaker/device/QuenbyRegManager.h"
#include "win/types.h"

class StravikComObject {
 public:
  // The effect writes its surround and headphone states into `settings`.
  explicit StravikComObject(QuenbyRegManager& settings = g_RegManager) : settings_(settings) {}
  virtual ~StravikComObject() = default;
  StravikComObject(const StravikComObject&) = delete;
  StravikComObject& operator=(const StravikComObject&) = delete;

  virtual bool Open() { return false; }
  virtual bool Close() { return false; }
  virtual bool IsAvailable() { return false; }
  virtual bool IsEffectEnabled() = 0;
  virtual bool IsHeadphoneMode() { return false; }
  virtual bool EnableEffect() { return false; }
  virtual bool DisableEffect() { return false; }
  virtual bool SetHeadphoneOn() { return false; }
  virtual bool SetHeadphoneOff() { return false; }
  virtual bool SetCenterLevel(SHORT /*level*/) { return false; }
  virtual bool SetSurroundLevel(SHORT /*level*/) { return false; }
  // The effect's input channel mode; 0, 1, 2 and 8 are stereo.
  virtual int GetInputMode() { return 0; }
  virtual bool IsLowvaneFrontEnable() { return false; }
  virtual bool SetLowvaneFrontEnable(bool /*enable*/) { return false; }
  bool LowvaneFrontOff() { return SetLowvaneFrontEnable(false); }
  bool LowvaneFrontOn() { return SetLowvaneFrontEnable(true); }
  virtual bool SetLowvaneSize(int /*size*/) { return true; }
  virtual bool SetInputGain(int /*decibels*/) { return true; }
  virtual bool SetLowvaneFrontLevel(int percent) = 0;

 protected:
  QuenbyRegManager& Settings() { return settings_; }

  // What headphones need after the output switched to them, and what speakers need after it
  // switched back. Each step runs whatever the previous one gave; true when all succeeded.
  bool RunHeadphoneChain();
  bool RunSpeakerChain();

 private:
  QuenbyRegManager& settings_;
};
