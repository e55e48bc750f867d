/*
 * Finds the machine's painter, calling the registered factory when none has been set; that factory
 * hands its painter over through Set.
 */
#include "platform/user/DefaultPainting.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<DefaultPainting::Factory>& Registered() {
  static std::atomic<DefaultPainting::Factory> factory{nullptr};
  return factory;
}

}  // namespace

void DefaultPainting::Register(Factory factory) { Registered().store(factory); }

void DefaultPainting::Set(DefaultPainter* painter) {
  std::lock_guard<std::mutex> lock(mutex_);
  painter_ = painter;
}

DefaultPainter* DefaultPainting::Get() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (painter_ != nullptr) return painter_;
  }
  // Called with the mutex free, because the factory calls Set, which locks it.
  if (Factory factory = Registered().load()) factory(machine_);
  std::lock_guard<std::mutex> lock(mutex_);
  return painter_;
}

}  // namespace platform
