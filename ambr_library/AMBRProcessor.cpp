#include "ambr_library/AMBRProcessor.h"

#include <new>

#include "ambr_library/AMBRManager.h"
#include "ambr_library/PoolTags.h"

namespace ambr {

AMBRProcessor::AMBRProcessor(AMBRManager* manager) : manager_(manager) {
  // Processing is in place: each output plane is the input plane of the same name.
  for (int i = 0; i < kInputPlanes; ++i) inputPlanes_[i] = planes_[i];
  for (int i = 0; i < kOutputPlanes; ++i) outputPlanes_[i] = planes_[i];
  link_.processor = this;
  if (void* record = ExAllocatePoolWithTag(NonPagedPool, sizeof(AmbrParameters), kManagerTag)) {
    parameters_ = new (record) AmbrParameters();
    parameters_->Init();
  }
  if (void* work = ExAllocatePoolWithTag(NonPagedPool, sizeof(dsp::WorkArea), kManagerTag)) {
    workArea_ = new (work) dsp::WorkArea();
    // Before the manager links the processor, so that no setter sees the pointers change.
    if (parameters_ != nullptr) {
      dsp::AttachWork(parameters_->stages, *workArea_);
      parameters_->workArea = workArea_;
    }
  }
}

AMBRProcessor::~AMBRProcessor() {
  manager_->Unlink(&link_);
  if (workArea_ != nullptr) {
    workArea_->~WorkArea();
    ExFreePoolWithTag(workArea_, kManagerTag);
  }
  if (parameters_ != nullptr) {
    parameters_->~AmbrParameters();
    ExFreePoolWithTag(parameters_, kManagerTag);
  }
}

void AMBRProcessor::Destroy(bool freeMemory) {
  this->~AMBRProcessor();
  if (freeMemory) ExFreePoolWithTag(this, kProcessorTag);
}

void AMBRProcessor::Release() { Destroy(true); }

NTSTATUS AMBRProcessor::SetFormat(ULONG, USHORT, USHORT, ULONG) { return STATUS_NOT_IMPLEMENTED; }

LONG AMBRProcessor::ProcessFloat(const float*, ULONG, float*) { return 0; }

LONG AMBRProcessor::ProcessPcm(BYTE*, ULONG) { return 0; }

LONG AMBRProcessor::Reserved() { return 0; }

}  // namespace ambr
