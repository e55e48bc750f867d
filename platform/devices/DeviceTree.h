// The machine's device nodes, their registry properties and the device information sets
// that SetupAPI hands out.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/setupapi.h"

namespace platform {

class DeviceTree : public Machine::Component {
 public:
  struct Property {
    DWORD type = 0;  // a registry value type
    std::vector<BYTE> data;
  };

  // Test controls.
  DEVINST AddNode(std::u16string instanceId, DEVINST parent = 0, const GUID& classGuid = GUID_NULL);
  void SetProperty(DEVINST node, DWORD property, DWORD type, std::vector<BYTE> data);
  // A terminated UTF-16 string, stored as REG_SZ.
  void SetStringProperty(DEVINST node, DWORD property, const std::u16string& text);
  // The next property read on any device fails with this error (once).
  void FailNextPropertyRead(DWORD error);

  bool Exists(DEVINST node) const;
  std::optional<Property> GetProperty(DEVINST node, DWORD property) const;
  std::optional<GUID> ClassOf(DEVINST node) const;
  DWORD TakePropertyReadFailure();

  // Device information sets.
  HDEVINFO CreateInfoSet();
  bool DestroyInfoSet(HDEVINFO set);
  bool IsInfoSet(HDEVINFO set) const;
  bool AddToInfoSet(HDEVINFO set, DEVINST node);
  bool InfoSetHolds(HDEVINFO set, DEVINST node) const;

 private:
  struct Node {
    std::u16string instanceId;
    DEVINST parent = 0;
    GUID classGuid = GUID_NULL;
    std::map<DWORD, Property> properties;
  };
  struct InfoSet {
    std::set<DEVINST> members;
  };

  mutable std::mutex mutex_;
  std::map<DEVINST, Node> nodes_;
  DEVINST nextNode_ = 1;
  std::map<HDEVINFO, std::unique_ptr<InfoSet>> infoSets_;
  DWORD nextReadFailure_ = 0;
};

}  // namespace platform
