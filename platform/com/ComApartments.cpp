/*
 * Counts COM initialisations for each thread and remembers the threading model in force while the
 * count is above zero. All state sits behind one mutex, and the Co functions forward to the
 * current machine's instance.
 */
#include "platform/com/ComApartments.h"

namespace platform {

HRESULT ComApartments::Initialize(DWORD coInit) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++attempts_;
  // A planned failure is used up here and leaves the thread's depth alone, so it needs no matching
  // Uninitialize.
  if (FAILED(nextFailure_)) {
    HRESULT failure = nextFailure_;
    nextFailure_ = S_OK;
    return failure;
  }
  const DWORD model = coInit & COINIT_APARTMENTTHREADED;
  ThreadState& state = threads_[std::this_thread::get_id()];
  if (state.depth > 0 && state.model != model) return RPC_E_CHANGED_MODE;
  state.model = model;
  // The first call returns S_OK and the second S_FALSE; both raise the depth, so both must be
  // balanced.
  return state.depth++ == 0 ? S_OK : S_FALSE;
}

void ComApartments::Uninitialize() {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = threads_.find(std::this_thread::get_id());
  if (it == threads_.end() || it->second.depth == 0) {
    ++unbalanced_;
    return;
  }
  // Erasing the entry at zero lets the thread initialise again with a different model.
  if (--it->second.depth == 0) threads_.erase(it);
}

int ComApartments::Depth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = threads_.find(std::this_thread::get_id());
  return it == threads_.end() ? 0 : it->second.depth;
}

void ComApartments::FailNextInitialize(HRESULT result) {
  std::lock_guard<std::mutex> lock(mutex_);
  nextFailure_ = result;
}

int ComApartments::UnbalancedUninitializeCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unbalanced_;
}

int ComApartments::InitializeCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return attempts_;
}

}  // namespace platform

HRESULT CoInitializeEx(LPVOID /*reserved*/, DWORD coInit) {
  return platform::Machine::Current().Get<platform::ComApartments>().Initialize(coInit);
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() { platform::Machine::Current().Get<platform::ComApartments>().Uninitialize(); }
