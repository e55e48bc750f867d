/*
 * Creates the manager and its processors in nonpaged pool and keeps their settings in step. The
 * master record holds the manager's own values: getters read it, and setters write it first and
 * then repeat the same setter on the record of each linked processor. Processors join the list in
 * CreateProcessor and leave it through Unlink, and the mutex guards every walk or change of that
 * list. Objects are built with placement new, so destruction and freeing are separate, explicit
 * steps.
 */
#include "ambr_library/AMBRManager.h"

#include <new>

#include "ambr_library/AMBRProcessor.h"
#include "ambr_library/PoolTags.h"

namespace ambr {

AMBRManager* AMBRManager::Create() {
  void* memory = ExAllocatePoolWithTag(NonPagedPool, sizeof(AMBRManager), kManagerTag);
  if (memory == nullptr) return nullptr;
  RtlZeroMemory(memory, sizeof(AMBRManager));
  auto* manager = new (memory) AMBRManager();
  // Mutex and list head are set up on the raw members after construction, since neither has a
  // constructor to do it; an uninitialised list head could not be walked.
  KeInitializeMutex(&manager->mutex_, 0);
  InitializeListHead(&manager->processors_);
  void* record = ExAllocatePoolWithTag(NonPagedPool, sizeof(AmbrParameters), kMasterTag);
  if (record == nullptr) {
    // master_ is still null here, so Release skips the record and frees the manager alone.
    manager->Release();
    return nullptr;
  }
  manager->master_ = new (record) AmbrParameters();
  manager->master_->Init();
  return manager;
}

// Processors still alive are the host's to release first.
void AMBRManager::Destroy(bool freeMemory) {
  // Null only when Create gave up before the record existed.
  if (master_ != nullptr) {
    master_->~AmbrParameters();
    ExFreePoolWithTag(master_, kMasterTag);
  }
  // Placement new has no matching delete, so the destructor is called by hand. After it, this
  // serves only as the address to free; with freeMemory false the block itself stays with the
  // caller.
  this->~AMBRManager();
  if (freeMemory) ExFreePoolWithTag(this, kManagerTag);
}

void AMBRManager::Release() { Destroy(true); }

AMBRProcessorBase* AMBRManager::CreateProcessor() {
  void* memory = ExAllocatePoolWithTag(NonPagedPool, sizeof(AMBRProcessor), kProcessorTag);
  if (memory == nullptr) return nullptr;
  RtlZeroMemory(memory, sizeof(AMBRProcessor));
  auto* processor = new (memory) AMBRProcessor(this);
  // Held until return, so another thread walking the list cannot meet a processor that turns out
  // not to be ready. A kernel mutex can be taken again by the thread that owns it, which lets the
  // Release below unlink without deadlock.
  KernelMutexLock lock(mutex_);
  InsertTailList(&processors_, processor->ListEntry());
  // The processor is linked before this check because its Release unlinks it; an entry never
  // inserted could not be removed.
  if (!processor->Ready()) {
    processor->Release();  // takes the mutex again to unlink itself
    return nullptr;
  }
  return processor;
}

ULONG AMBRManager::ProcessorCount() {
  KernelMutexLock lock(mutex_);
  ULONG count = 0;
  // The list is circular and ends at its own head. When empty, the head points to itself and the
  // count stays 0.
  for (PLIST_ENTRY entry = processors_.Flink; entry != &processors_; entry = entry->Flink) ++count;
  return count;
}

void AMBRManager::Unlink(PLIST_ENTRY entry) {
  KernelMutexLock lock(mutex_);
  RemoveEntryList(entry);
}

// The downcast holds only for entries that came from a processor's ListEntry(). The list head is a
// bare LIST_ENTRY and must not be passed, which is why the loops stop before it.
AmbrParameters& AMBRManager::ProcessorParameters(PLIST_ENTRY entry) {
  return static_cast<ProcessorLink*>(entry)->processor->Parameters();
}

// The master's answer is dropped here, unlike in SetEverywhere. The BOOLEAN is widened because the
// flag setters take a LONG.
NTSTATUS AMBRManager::SetFlagEverywhere(bool (AmbrParameters::*set)(LONG), BOOLEAN value) {
  (master_->*set)(value);
  ApplyToProcessors(set, static_cast<LONG>(value));
  return STATUS_SUCCESS;
}

// Like the other getters, reads the master record alone, so a value changed only in one
// processor's record does not show here.
BOOLEAN AMBRManager::GetEnable() { return static_cast<BOOLEAN>(master_->Enable.Get()); }
NTSTATUS AMBRManager::SetEnable(BOOLEAN value) { return SetFlagEverywhere(&AmbrParameters::SetEnable, value); }
LONG AMBRManager::GetAMBRMode() { return master_->AMBRMode.Get(); }
NTSTATUS AMBRManager::SetAMBRMode(LONG mode) { return SetEverywhere(&AmbrParameters::SetAMBRMode, mode); }
BOOLEAN AMBRManager::GetVantorEnable() { return static_cast<BOOLEAN>(master_->stages.vantorCenter.enable.Get()); }
NTSTATUS AMBRManager::SetVantorEnable(BOOLEAN value) { return SetFlagEverywhere(&AmbrParameters::SetVantorEnable, value); }
float AMBRManager::GetVantorLevel() { return master_->stages.vantorCenter.level.Get(); }
NTSTATUS AMBRManager::SetVantorLevel(float level) { return SetEverywhere(&AmbrParameters::SetVantorLevel, level); }
BOOLEAN AMBRManager::GetCrispelFrontEnable() {
  // The front setting is read back from crispelLeft alone, and so is its level.
  return static_cast<BOOLEAN>(master_->stages.front.crispelLeft.enable.Get());
}
NTSTATUS AMBRManager::SetCrispelFrontEnable(BOOLEAN value) {
  return SetFlagEverywhere(&AmbrParameters::SetCrispelFrontEnable, value);
}
BOOLEAN AMBRManager::GetCrispelCenterEnable() {
  return static_cast<BOOLEAN>(master_->stages.crispelCenter.enable.Get());
}
NTSTATUS AMBRManager::SetCrispelCenterEnable(BOOLEAN value) {
  return SetFlagEverywhere(&AmbrParameters::SetCrispelCenterEnable, value);
}
BOOLEAN AMBRManager::GetLowvaneFrontEnable() {
  return static_cast<BOOLEAN>(master_->stages.front.lowvane.enable.Get());
}
NTSTATUS AMBRManager::SetLowvaneFrontEnable(BOOLEAN value) {
  return SetFlagEverywhere(&AmbrParameters::SetLowvaneFrontEnable, value);
}
float AMBRManager::GetLowvaneFrontLevel() { return master_->stages.front.lowvane.level.Get(); }
NTSTATUS AMBRManager::SetLowvaneFrontLevel(float level) {
  return SetEverywhere(&AmbrParameters::SetLowvaneFrontLevel, level);
}
// Belongs to the front stage; the sub stage keeps a size of its own, set separately.
LONG AMBRManager::GetLowvaneSize() { return master_->stages.front.lowvane.size.Get(); }
NTSTATUS AMBRManager::SetLowvaneSize(LONG size) { return SetEverywhere(&AmbrParameters::SetLowvaneSize, size); }
float AMBRManager::GetSurroundLevel() { return master_->SurroundLevel.Get(); }
NTSTATUS AMBRManager::SetSurroundLevel(float level) { return SetEverywhere(&AmbrParameters::SetSurroundLevel, level); }
float AMBRManager::GetInputGain() { return master_->InputGain.Get(); }
NTSTATUS AMBRManager::SetInputGain(float gain) { return SetEverywhere(&AmbrParameters::SetInputGain, gain); }
float AMBRManager::GetOutputGain() { return master_->OutputGain.Get(); }
NTSTATUS AMBRManager::SetOutputGain(float gain) { return SetEverywhere(&AmbrParameters::SetOutputGain, gain); }
float AMBRManager::GetDownmixGain() { return master_->DownmixGain.Get(); }
NTSTATUS AMBRManager::SetDownmixGain(float gain) { return SetEverywhere(&AmbrParameters::SetDownmixGain, gain); }
// Comes from OutputModeIndex() instead of a setting's Get(), so that it is an index like the one
// SetOutputMode takes.
LONG AMBRManager::GetOutputMode() { return master_->OutputModeIndex(); }
NTSTATUS AMBRManager::SetOutputMode(LONG index) { return SetEverywhere(&AmbrParameters::SetOutputMode, index); }
BOOLEAN AMBRManager::GetLowvaneSubEnable() { return static_cast<BOOLEAN>(master_->stages.lowvaneSub.enable.Get()); }
NTSTATUS AMBRManager::SetLowvaneSubEnable(BOOLEAN value) {
  return SetFlagEverywhere(&AmbrParameters::SetLowvaneSubEnable, value);
}
LONG AMBRManager::GetLowvaneSubSize() { return master_->stages.lowvaneSub.size.Get(); }
NTSTATUS AMBRManager::SetLowvaneSubSize(LONG size) { return SetEverywhere(&AmbrParameters::SetLowvaneSubSize, size); }
float AMBRManager::GetLowvaneSubLevel() { return master_->stages.lowvaneSub.level.Get(); }
NTSTATUS AMBRManager::SetLowvaneSubLevel(float level) {
  return SetEverywhere(&AmbrParameters::SetLowvaneSubLevel, level);
}
float AMBRManager::GetCrispelFrontLevel() { return master_->stages.front.crispelLeft.level.Get(); }
NTSTATUS AMBRManager::SetCrispelFrontLevel(float level) {
  // The settings store loads through this method, while the property table passes the same record
  // setter straight to SetEverywhere. A check added here would therefore not cover property
  // requests.
  return SetEverywhere(&AmbrParameters::SetCrispelFrontLevel, level);
}
float AMBRManager::GetCrispelCenterLevel() { return master_->stages.crispelCenter.level.Get(); }
NTSTATUS AMBRManager::SetCrispelCenterLevel(float level) {
  return SetEverywhere(&AmbrParameters::SetCrispelCenterLevel, level);
}
LONG AMBRManager::GetFilterSet() { return master_->FilterSet.Get(); }
NTSTATUS AMBRManager::SetFilterSet(LONG set) { return SetEverywhere(&AmbrParameters::SetFilterSet, set); }

}  // namespace ambr
