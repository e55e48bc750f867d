// Configuration Manager entry points over the machine's device tree.
#include "platform/devices/DeviceTree.h"
#include "win/cfgmgr32.h"

using platform::MachineDeviceTree;

CONFIGRET CM_Locate_DevNodeW(PDEVINST pdnDevInst, DEVINSTID_W pDeviceID, ULONG ulFlags) {
  if (pdnDevInst == nullptr) return CR_INVALID_POINTER;
  *pdnDevInst = 0;
  if ((ulFlags & ~CM_LOCATE_DEVNODE_PHANTOM) != 0) return CR_INVALID_FLAG;
  // The root of the tree is the only node named by an empty id; it has no parent here.
  if (pDeviceID == nullptr || *pDeviceID == 0) return CR_NO_SUCH_DEVNODE;
  const DEVINST node = MachineDeviceTree().Locate(pDeviceID);
  if (node == 0) return CR_NO_SUCH_DEVNODE;
  *pdnDevInst = node;
  return CR_SUCCESS;
}

CONFIGRET CM_Get_Parent(PDEVINST pdnDevInst, DEVINST dnDevInst, ULONG ulFlags) {
  if (pdnDevInst == nullptr) return CR_INVALID_POINTER;
  *pdnDevInst = 0;
  if (ulFlags != 0) return CR_INVALID_FLAG;
  auto& tree = MachineDeviceTree();
  if (!tree.Exists(dnDevInst)) return CR_INVALID_DEVNODE;
  const DEVINST parent = tree.ParentOf(dnDevInst);
  if (parent == 0) return CR_NO_SUCH_DEVNODE;
  *pdnDevInst = parent;
  return CR_SUCCESS;
}
