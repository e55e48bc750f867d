// Core Audio device enumeration: the enumerator, its collections and devices (endpoints).
#pragma once

#include "win/propidl.h"

enum EDataFlow { eRender = 0, eCapture = 1, eAll = 2 };

constexpr DWORD DEVICE_STATE_ACTIVE = 0x00000001;
constexpr DWORD DEVICE_STATE_DISABLED = 0x00000002;
constexpr DWORD DEVICE_STATE_NOTPRESENT = 0x00000004;
constexpr DWORD DEVICE_STATE_UNPLUGGED = 0x00000008;
constexpr DWORD DEVICE_STATEMASK_ALL = 0x0000000F;

// {BCDE0395-E52F-467C-8E3D-C4579291692E}
constexpr CLSID CLSID_MMDeviceEnumerator{0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
// {A95664D2-9614-4F35-A746-DE8DB63617E6}
constexpr IID IID_IMMDeviceEnumerator{0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
// {0BD7A1BE-7A1A-44DB-8397-CC5392387B5E}
constexpr IID IID_IMMDeviceCollection{0x0BD7A1BE, 0x7A1A, 0x44DB, {0x83, 0x97, 0xCC, 0x53, 0x92, 0x38, 0x7B, 0x5E}};
// {D666063F-1587-4E43-81F1-B948E807363F}
constexpr IID IID_IMMDevice{0xD666063F, 0x1587, 0x4E43, {0x81, 0xF1, 0xB9, 0x48, 0xE8, 0x07, 0x36, 0x3F}};

// {A45C254E-DF1C-4EFD-8020-67D146A850E0}, 14: the endpoint's name as the user sees it.
constexpr PROPERTYKEY PKEY_Device_FriendlyName{
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};

struct IMMDevice : IUnknown {
  // An interface of the endpoint (IAudioEndpointVolume, IDeviceTopology).
  virtual HRESULT Activate(REFIID iid, DWORD dwClsCtx, PROPVARIANT* pActivationParams, void** ppInterface) = 0;
  virtual HRESULT OpenPropertyStore(DWORD stgmAccess, IPropertyStore** ppProperties) = 0;

 protected:
  ~IMMDevice() = default;
};

struct IMMDeviceCollection : IUnknown {
  virtual HRESULT GetCount(UINT* pcDevices) = 0;
  virtual HRESULT Item(UINT nDevice, IMMDevice** ppDevice) = 0;

 protected:
  ~IMMDeviceCollection() = default;
};

struct IMMDeviceEnumerator : IUnknown {
  // The endpoints of the flow whose state is in the mask, in the machine's order.
  virtual HRESULT EnumAudioEndpoints(EDataFlow dataFlow, DWORD dwStateMask, IMMDeviceCollection** ppDevices) = 0;

 protected:
  ~IMMDeviceEnumerator() = default;
};
