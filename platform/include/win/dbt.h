// Device-change broadcasts (WM_DEVICECHANGE) and the registrations that ask for them.
#pragma once

#include "win/guid.h"
#include "win/types.h"

using HDEVNOTIFY = PVOID;

// WM_DEVICECHANGE events (wParam).
constexpr WPARAM DBT_DEVNODES_CHANGED = 0x0007;
constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEQUERYREMOVE = 0x8001;
constexpr WPARAM DBT_DEVICEREMOVEPENDING = 0x8003;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;

// Device types of the broadcast header.
constexpr DWORD DBT_DEVTYP_OEM = 0x0;
constexpr DWORD DBT_DEVTYP_VOLUME = 0x2;
constexpr DWORD DBT_DEVTYP_PORT = 0x3;
constexpr DWORD DBT_DEVTYP_DEVICEINTERFACE = 0x5;
constexpr DWORD DBT_DEVTYP_HANDLE = 0x6;

constexpr DWORD DEVICE_NOTIFY_WINDOW_HANDLE = 0x0;
constexpr DWORD DEVICE_NOTIFY_SERVICE_HANDLE = 0x1;
constexpr DWORD DEVICE_NOTIFY_ALL_INTERFACE_CLASSES = 0x4;

struct DEV_BROADCAST_HDR {
  DWORD dbch_size;
  DWORD dbch_devicetype;
  DWORD dbch_reserved;
};
using PDEV_BROADCAST_HDR = DEV_BROADCAST_HDR*;

// Variable length: the terminated name runs on past the declared array; dbcc_size covers it.
struct DEV_BROADCAST_DEVICEINTERFACE_W {
  DWORD dbcc_size;
  DWORD dbcc_devicetype;
  DWORD dbcc_reserved;
  GUID dbcc_classguid;
  WCHAR dbcc_name[1];
};
using PDEV_BROADCAST_DEVICEINTERFACE_W = DEV_BROADCAST_DEVICEINTERFACE_W*;

// A window registers for the interface broadcasts of one class (or of all classes with
// DEVICE_NOTIFY_ALL_INTERFACE_CLASSES); the filter's size must cover the fixed part.
HDEVNOTIFY RegisterDeviceNotificationW(HANDLE hRecipient, LPVOID notificationFilter, DWORD flags);
BOOL UnregisterDeviceNotification(HDEVNOTIFY handle);
