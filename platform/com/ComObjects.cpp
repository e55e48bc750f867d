#include "platform/com/ComObjects.h"

#include "platform/com/ServedObject.h"
#include "win/text.h"

namespace platform {

ComObjects::ComObjects(Machine& machine) : machine_(machine) {}

ComObjects::~ComObjects() = default;

int ComObjects::Live() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int live = 0;
  for (const auto& [kind, count] : live_) live += count;
  return live;
}

std::vector<std::string> ComObjects::LiveKinds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> kinds;
  for (const auto& [kind, count] : live_) kinds.insert(kinds.end(), count, kind);
  return kinds;
}

int ComObjects::OverReleases() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return overReleases_;
}

void ComObjects::Born(const ServedObject& object) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++live_[object.Kind()];
}

void ComObjects::Died(ServedObject* object) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (--live_[object->Kind()] == 0) live_.erase(object->Kind());
  dead_.emplace_back(object);
}

void ComObjects::OverReleased(const ServedObject& object) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++overReleases_;
  }
  machine_.NoteFault(u"Release of a " + ClassicToWide(object.Kind()) + u" object that has no reference left");
}

ServedObject::ServedObject(std::string kind)
    : objects_(Machine::Current().Get<ComObjects>()), kind_(std::move(kind)), home_(Apartment::Current()) {
  objects_.Born(*this);
}

HRESULT ServedObject::Serve(const std::function<HRESULT()>& body) {
  if (!home_.IsCurrent() && disconnected_ && !home_.Ended()) return RPC_E_DISCONNECTED;
  return home_.Call(body);
}

ULONG ServedObject::AddReference() { return references_.fetch_add(1) + 1; }

ULONG ServedObject::ReleaseReference() {
  ULONG count = references_.load();
  do {
    if (count == 0) {
      objects_.OverReleased(*this);
      return 0;
    }
  } while (!references_.compare_exchange_weak(count, count - 1));
  if (count > 1) return count - 1;
  Released();
  objects_.Died(this);
  return 0;
}

}  // namespace platform
