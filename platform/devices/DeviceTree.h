// The machine's device nodes with their parents and registry properties, the device interfaces
// they expose, and the device information sets that SetupAPI hands out.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/setupapi.h"

namespace platform {

// Instance ids and interface paths are ASCII; Windows compares them without regard to case.
bool SameDeviceName(std::u16string_view a, std::u16string_view b);

class DeviceTree : public Machine::Component {
 public:
  struct Property {
    DWORD type = 0;  // a registry value type
    std::vector<BYTE> data;
  };
  struct Interface {
    std::u16string path;
    GUID classGuid = GUID_NULL;
    DEVINST node = 0;
  };

  // Test controls.
  DEVINST AddNode(std::u16string instanceId, DEVINST parent = 0, const GUID& classGuid = GUID_NULL);
  void SetProperty(DEVINST node, DWORD property, DWORD type, std::vector<BYTE> data);
  // A terminated UTF-16 string, stored as REG_SZ.
  void SetStringProperty(DEVINST node, DWORD property, const std::u16string& text);
  // The next property read on any device fails with this error (once).
  void FailNextPropertyRead(DWORD error);

  // Removes the node, the nodes below it and their interfaces.
  void RemoveNode(DEVINST node);
  // A device interface of a node; its path names it without regard to case.
  void AddInterface(DEVINST node, const GUID& classGuid, std::u16string path);
  void RemoveInterface(std::u16string_view path);

  bool Exists(DEVINST node) const;
  // The node of an instance id, compared without regard to case; 0 when there is none.
  DEVINST Locate(std::u16string_view instanceId) const;
  // 0 for a root node and for an unknown one.
  DEVINST ParentOf(DEVINST node) const;
  std::optional<Interface> FindInterface(std::u16string_view path) const;
  std::optional<Property> GetProperty(DEVINST node, DWORD property) const;
  std::optional<GUID> ClassOf(DEVINST node) const;
  DWORD TakePropertyReadFailure();

  // Device information sets.
  HDEVINFO CreateInfoSet();
  bool DestroyInfoSet(HDEVINFO set);
  bool IsInfoSet(HDEVINFO set) const;
  bool AddToInfoSet(HDEVINFO set, DEVINST node);
  bool InfoSetHolds(HDEVINFO set, DEVINST node) const;
  // Interfaces are held as they were when added; later changes of the tree do not show.
  bool AddInterfacesToInfoSet(HDEVINFO set, const GUID& classGuid);
  std::optional<Interface> InfoSetInterface(HDEVINFO set, std::size_t index) const;

 private:
  struct Node {
    std::u16string instanceId;
    DEVINST parent = 0;
    GUID classGuid = GUID_NULL;
    std::map<DWORD, Property> properties;
  };
  struct InfoSet {
    std::set<DEVINST> members;
    std::vector<Interface> interfaces;
  };

  mutable std::mutex mutex_;
  std::map<DEVINST, Node> nodes_;
  std::vector<Interface> interfaces_;
  DEVINST nextNode_ = 1;
  std::map<HDEVINFO, std::unique_ptr<InfoSet>> infoSets_;
  DWORD nextReadFailure_ = 0;
};

// The running machine's device tree, for the entry points.
DeviceTree& MachineDeviceTree();

}  // namespace platform
