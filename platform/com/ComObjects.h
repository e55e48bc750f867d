// The machine's record of the COM objects it serves: how many are alive, of which kinds, and
// every release past zero (a fault the machine reports to the test).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"

namespace platform {

class ServedObject;

class ComObjects : public Machine::Component {
 public:
  explicit ComObjects(Machine& machine);
  ~ComObjects() override;

  // Test inspection.
  int Live() const;
  // The kinds of the live objects, one entry per object, for a failure message.
  std::vector<std::string> LiveKinds() const;
  int OverReleases() const;

  // Used by ServedObject.
  void Born(const ServedObject& object);
  // Takes over an object whose last reference went: its memory stays until the machine ends, so
  // that a release past zero is caught instead of touching freed memory.
  void Died(ServedObject* object);
  void OverReleased(const ServedObject& object);

 private:
  Machine& machine_;
  mutable std::mutex mutex_;
  std::map<std::string, int> live_;
  int overReleases_ = 0;
  std::vector<std::unique_ptr<ServedObject>> dead_;
};

}  // namespace platform
