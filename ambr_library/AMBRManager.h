// The effect manager: master settings, the processors it made, the property set and the
// settings store.
#pragma once

#include "ambr_library/AmbrInterfaces.h"
#include "ambr_library/AmbrParameters.h"
#include "ambr_library/KernelMutexLock.h"
#include "win/ntkernel.h"

namespace ambr {

class AMBRProcessor;

class AMBRManager final : public AMBRManagerBase {
 public:
  // Null when an allocation fails.
  static AMBRManager* Create();

  void Destroy(bool freeMemory) override;
  void Release() override;
  AMBRProcessorBase* CreateProcessor() override;
  NTSTATUS HandlePropertyIrp(PIRP irp) override;
  BOOLEAN GetEnable() override;
  NTSTATUS SetEnable(BOOLEAN value) override;
  LONG GetAMBRMode() override;
  NTSTATUS SetAMBRMode(LONG mode) override;
  BOOLEAN GetVantorEnable() override;
  NTSTATUS SetVantorEnable(BOOLEAN value) override;
  float GetVantorLevel() override;
  NTSTATUS SetVantorLevel(float level) override;
  BOOLEAN GetCrispelFrontEnable() override;
  NTSTATUS SetCrispelFrontEnable(BOOLEAN value) override;
  BOOLEAN GetCrispelCenterEnable() override;
  NTSTATUS SetCrispelCenterEnable(BOOLEAN value) override;
  BOOLEAN GetLowvaneFrontEnable() override;
  NTSTATUS SetLowvaneFrontEnable(BOOLEAN value) override;
  float GetLowvaneFrontLevel() override;
  NTSTATUS SetLowvaneFrontLevel(float level) override;
  LONG GetLowvaneSize() override;
  NTSTATUS SetLowvaneSize(LONG size) override;
  float GetSurroundLevel() override;
  NTSTATUS SetSurroundLevel(float level) override;
  float GetInputGain() override;
  NTSTATUS SetInputGain(float gain) override;
  float GetOutputGain() override;
  NTSTATUS SetOutputGain(float gain) override;
  float GetDownmixGain() override;
  NTSTATUS SetDownmixGain(float gain) override;
  LONG GetOutputMode() override;
  NTSTATUS SetOutputMode(LONG index) override;
  BOOLEAN GetLowvaneSubEnable() override;
  NTSTATUS SetLowvaneSubEnable(BOOLEAN value) override;
  LONG GetLowvaneSubSize() override;
  NTSTATUS SetLowvaneSubSize(LONG size) override;
  float GetLowvaneSubLevel() override;
  NTSTATUS SetLowvaneSubLevel(float level) override;
  NTSTATUS SaveSettings(HANDLE key) override;
  NTSTATUS LoadSettings(HANDLE key) override;
  virtual float GetCrispelFrontLevel();  // 40
  virtual NTSTATUS SetCrispelFrontLevel(float level);
  virtual float GetCrispelCenterLevel();  // 42
  virtual NTSTATUS SetCrispelCenterLevel(float level);
  virtual LONG GetFilterSet();  // 44
  virtual NTSTATUS SetFilterSet(LONG set);

  const AmbrParameters& Master() const { return *master_; }
  ULONG ProcessorCount();
  // 1 while no thread holds the manager's mutex.
  LONG ReadMutexState() { return KeReadStateMutex(&mutex_); }
  // Validates into the master record, then applies the same setter to every processor's
  // record under the mutex. STATUS_INVALID_PARAMETER, and nothing changed, when the master
  // refuses the value.
  template <typename T>
  NTSTATUS SetEverywhere(bool (AmbrParameters::*set)(T), T value) {
    if (!(master_->*set)(value)) return STATUS_INVALID_PARAMETER;
    ApplyToProcessors(set, value);
    return STATUS_SUCCESS;
  }

  // Holds off the setters' copying into the processors, so that a processor taking the master's
  // settings loses no change made meanwhile.
  [[nodiscard]] KernelMutexLock LockSettings() { return KernelMutexLock(mutex_); }

  // For a processor's destructor: leaves the list, under the mutex.
  void Unlink(PLIST_ENTRY entry);

 private:
  AMBRManager() = default;
  ~AMBRManager() = default;

  // Booleans: a value other than 0 or 1 changes nothing, is passed on all the same, and
  // succeeds.
  NTSTATUS SetFlagEverywhere(bool (AmbrParameters::*set)(LONG), BOOLEAN value);
  template <typename T>
  void ApplyToProcessors(bool (AmbrParameters::*set)(T), T value) {
    KernelMutexLock lock(mutex_);
    for (PLIST_ENTRY entry = processors_.Flink; entry != &processors_; entry = entry->Flink)
      (ProcessorParameters(entry).*set)(value);
  }
  static AmbrParameters& ProcessorParameters(PLIST_ENTRY entry);

  KMUTEX mutex_;
  AmbrParameters* master_ = nullptr;
  LIST_ENTRY processors_;
};

}  // namespace ambr
