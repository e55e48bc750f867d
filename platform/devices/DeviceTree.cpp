/*
 * Stores device nodes, their interfaces and the information sets in containers guarded by one
 * mutex. Nodes are found by number, interfaces by path and sets by handle, and the lookups return
 * copies, so a result stays usable after the lock is released. An information set records node
 * numbers and copies of interfaces, which removing a node does not take out again. The mutex is
 * not recursive, so a method that holds it must not call another that locks it.
 */
#include "platform/devices/DeviceTree.h"

#include <algorithm>

#include "platform/registry/RegistryKey.h"
#include "win/registry.h"
#include "win/text.h"

namespace platform {

bool SameDeviceName(std::u16string_view a, std::u16string_view b) {
  // The sizes are compared first because std::equal with three iterators would read past the end
  // of a shorter b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](WCHAR x, WCHAR y) { return towupper(x) == towupper(y); });
}

DEVINST DeviceTree::AddNode(std::u16string instanceId, DEVINST parent, const GUID& classGuid) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Numbers start at 1, which leaves 0 to mean no node or no parent. The counter goes up only, so
  // removing a node does not free its number.
  DEVINST id = nextNode_++;
  nodes_[id] = Node{std::move(instanceId), parent, classGuid, {}};
  return id;
}

void DeviceTree::SetProperty(DEVINST node, DWORD property, DWORD type, std::vector<BYTE> data) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = nodes_.find(node);
  // An existing value is replaced together with its type; an unknown node is ignored without a
  // sign to the caller.
  if (it != nodes_.end()) it->second.properties[property] = Property{type, std::move(data)};
}

void DeviceTree::SetStringProperty(DEVINST node, DWORD property, const std::u16string& text) {
  // No lock is taken here because SetProperty takes it.
  SetProperty(node, property, REG_SZ, StringValueBytes(text));
}

void DeviceTree::FailNextPropertyRead(DWORD error) {
  std::lock_guard<std::mutex> lock(mutex_);
  // There is a single slot: a second call before the failure is taken replaces the first, and 0
  // clears it.
  nextReadFailure_ = error;
}

// Reads and clears the failure under one lock, so two threads cannot both take it. 0 means none
// was set. GetProperty does not look at this slot; a reader has to ask here itself.
DWORD DeviceTree::TakePropertyReadFailure() {
  std::lock_guard<std::mutex> lock(mutex_);
  DWORD failure = nextReadFailure_;
  nextReadFailure_ = 0;
  return failure;
}

void DeviceTree::RemoveNode(DEVINST node) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The list grows while it is walked, which reaches the whole subtree. With 2 below 1 and 3 below
  // 2, removing 1 gives {1}, {1, 2}, then {1, 2, 3}. The loop uses an index because push_back may
  // move the elements, and nodes are erased only after the walk, so the map is not changed under
  // its iterator.
  std::vector<DEVINST> doomed{node};
  for (std::size_t i = 0; i < doomed.size(); ++i)
    for (const auto& [id, n] : nodes_)
      if (n.parent == doomed[i]) doomed.push_back(id);
  for (DEVINST id : doomed) {
    nodes_.erase(id);
    std::erase_if(interfaces_, [id](const Interface& i) { return i.node == id; });
  }
}

void DeviceTree::AddInterface(DEVINST node, const GUID& classGuid, std::u16string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (nodes_.count(node) == 0) return;
  // A path names one interface, so an older entry with the same path goes, even if it belongs to
  // another node. This has to come before the path is moved from below.
  std::erase_if(interfaces_, [&](const Interface& i) { return SameDeviceName(i.path, path); });
  interfaces_.push_back(Interface{std::move(path), classGuid, node});
}

void DeviceTree::RemoveInterface(std::u16string_view path) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(interfaces_, [&](const Interface& i) { return SameDeviceName(i.path, path); });
}

DEVINST DeviceTree::Locate(std::u16string_view instanceId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The map is ordered by number, so if two nodes share an instance id the one added first is
  // found.
  for (const auto& [id, node] : nodes_)
    if (SameDeviceName(node.instanceId, instanceId)) return id;
  return 0;
}

DEVINST DeviceTree::ParentOf(DEVINST node) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = nodes_.find(node);
  return it == nodes_.end() ? 0 : it->second.parent;
}

std::optional<DeviceTree::Interface> DeviceTree::FindInterface(std::u16string_view path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& i : interfaces_)
    if (SameDeviceName(i.path, path)) return i;
  return std::nullopt;
}

bool DeviceTree::Exists(DEVINST node) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return nodes_.count(node) != 0;
}

// An unknown node and a missing property both give nullopt; Exists tells them apart.
std::optional<DeviceTree::Property> DeviceTree::GetProperty(DEVINST node, DWORD property) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return std::nullopt;
  auto p = it->second.properties.find(property);
  if (p == it->second.properties.end()) return std::nullopt;
  return p->second;
}

// A node added without a class gives GUID_NULL, while an unknown node gives nullopt.
std::optional<GUID> DeviceTree::ClassOf(DEVINST node) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return std::nullopt;
  return it->second.classGuid;
}

HDEVINFO DeviceTree::CreateInfoSet() {
  std::lock_guard<std::mutex> lock(mutex_);
  auto set = std::make_unique<InfoSet>();
  // The set's address serves as its handle and is taken before ownership moves into the map.
  HDEVINFO handle = set.get();
  infoSets_.emplace(handle, std::move(set));
  return handle;
}

bool DeviceTree::DestroyInfoSet(HDEVINFO set) {
  std::lock_guard<std::mutex> lock(mutex_);
  return infoSets_.erase(set) != 0;
}

bool DeviceTree::IsInfoSet(HDEVINFO set) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return infoSets_.count(set) != 0;
}

bool DeviceTree::AddToInfoSet(HDEVINFO set, DEVINST node) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = infoSets_.find(set);
  // Both the set and the node must exist. Adding a member again changes nothing and still returns
  // true.
  if (it == infoSets_.end() || nodes_.count(node) == 0) return false;
  it->second->members.insert(node);
  return true;
}

bool DeviceTree::InfoSetHolds(HDEVINFO set, DEVINST node) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = infoSets_.find(set);
  return it != infoSets_.end() && it->second->members.count(node) != 0;
}

// True means the set exists, even when no interface matched. A second call for the same class
// lists its interfaces again, while the member nodes stay unique.
bool DeviceTree::AddInterfacesToInfoSet(HDEVINFO set, const GUID& classGuid) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = infoSets_.find(set);
  if (it == infoSets_.end()) return false;
  for (const auto& i : interfaces_)
    if (i.classGuid == classGuid) {
      it->second->members.insert(i.node);
      it->second->interfaces.push_back(i);
    }
  return true;
}

// Indexes follow the order of adding, so a caller can count up from 0 until nullopt ends the list.
std::optional<DeviceTree::Interface> DeviceTree::InfoSetInterface(HDEVINFO set, std::size_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = infoSets_.find(set);
  if (it == infoSets_.end() || index >= it->second->interfaces.size()) return std::nullopt;
  return it->second->interfaces[index];
}

DeviceTree& MachineDeviceTree() { return Machine::Current().Get<DeviceTree>(); }

}  // namespace platform
