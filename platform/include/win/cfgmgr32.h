// Configuration Manager: device nodes by instance id and their parents.
#pragma once

#include "win/setupapi.h"
#include "win/types.h"

using CONFIGRET = DWORD;
using PDEVINST = DEVINST*;
using DEVINSTID_W = WCHAR*;

constexpr CONFIGRET CR_SUCCESS = 0x00;
constexpr CONFIGRET CR_INVALID_POINTER = 0x03;
constexpr CONFIGRET CR_INVALID_FLAG = 0x04;
constexpr CONFIGRET CR_INVALID_DEVNODE = 0x05;
constexpr CONFIGRET CR_NO_SUCH_DEVNODE = 0x0D;
constexpr CONFIGRET CR_INVALID_DEVICE_ID = 0x1E;

constexpr ULONG CM_LOCATE_DEVNODE_NORMAL = 0x0;
constexpr ULONG CM_LOCATE_DEVNODE_PHANTOM = 0x1;

// Instance ids compare without regard to case. A node that is not present is not found.
CONFIGRET CM_Locate_DevNodeW(PDEVINST pdnDevInst, DEVINSTID_W pDeviceID, ULONG ulFlags);
// CR_NO_SUCH_DEVNODE for the root and for a node that has gone.
CONFIGRET CM_Get_Parent(PDEVINST pdnDevInst, DEVINST dnDevInst, ULONG ulFlags);
