#include "platform/devices/DeviceTree.h"

#include "platform/registry/RegistryKey.h"
#include "win/registry.h"

namespace platform {

DEVINST DeviceTree::AddNode(std::u16string instanceId, DEVINST parent, const GUID& classGuid) {
  std::lock_guard<std::mutex> lock(mutex_);
  DEVINST id = nextNode_++;
  nodes_[id] = Node{std::move(instanceId), parent, classGuid, {}};
  return id;
}

void DeviceTree::SetProperty(DEVINST node, DWORD property, DWORD type, std::vector<BYTE> data) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = nodes_.find(node);
  if (it != nodes_.end()) it->second.properties[property] = Property{type, std::move(data)};
}

void DeviceTree::SetStringProperty(DEVINST node, DWORD property, const std::u16string& text) {
  SetProperty(node, property, REG_SZ, StringValueBytes(text));
}

void DeviceTree::FailNextPropertyRead(DWORD error) {
  std::lock_guard<std::mutex> lock(mutex_);
  nextReadFailure_ = error;
}

DWORD DeviceTree::TakePropertyReadFailure() {
  std::lock_guard<std::mutex> lock(mutex_);
  DWORD failure = nextReadFailure_;
  nextReadFailure_ = 0;
  return failure;
}

bool DeviceTree::Exists(DEVINST node) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return nodes_.count(node) != 0;
}

std::optional<DeviceTree::Property> DeviceTree::GetProperty(DEVINST node, DWORD property) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return std::nullopt;
  auto p = it->second.properties.find(property);
  if (p == it->second.properties.end()) return std::nullopt;
  return p->second;
}

std::optional<GUID> DeviceTree::ClassOf(DEVINST node) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return std::nullopt;
  return it->second.classGuid;
}

HDEVINFO DeviceTree::CreateInfoSet() {
  std::lock_guard<std::mutex> lock(mutex_);
  auto set = std::make_unique<InfoSet>();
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
  if (it == infoSets_.end() || nodes_.count(node) == 0) return false;
  it->second->members.insert(node);
  return true;
}

bool DeviceTree::InfoSetHolds(HDEVINFO set, DEVINST node) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = infoSets_.find(set);
  return it != infoSets_.end() && it->second->members.count(node) != 0;
}

}  // namespace platform
