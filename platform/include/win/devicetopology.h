// Core Audio device topology: an endpoint's connectors and the parts of the device behind them,
// walked towards the inputs, and the control interfaces a part activates.
#pragma once

#include "win/com.h"

// {2A07407E-6497-4A18-9787-32F79BD0D98F}
constexpr IID IID_IDeviceTopology{0x2A07407E, 0x6497, 0x4A18, {0x97, 0x87, 0x32, 0xF7, 0x9B, 0xD0, 0xD9, 0x8F}};
// {9C2C4058-23F5-41DE-877A-DF3AF236A09E}
constexpr IID IID_IConnector{0x9C2C4058, 0x23F5, 0x41DE, {0x87, 0x7A, 0xDF, 0x3A, 0xF2, 0x36, 0xA0, 0x9E}};
// {AE2DE0E4-5BCA-4F2D-AA46-5D13F8FDB3A9}
constexpr IID IID_IPart{0xAE2DE0E4, 0x5BCA, 0x4F2D, {0xAA, 0x46, 0x5D, 0x13, 0xF8, 0xFD, 0xB3, 0xA9}};
// {6DAA848C-5EB0-45CC-AEA5-998A2CDA1FFB}
constexpr IID IID_IPartsList{0x6DAA848C, 0x5EB0, 0x45CC, {0xAE, 0xA5, 0x99, 0x8A, 0x2C, 0xDA, 0x1F, 0xFB}};
// {7FB7B48F-531D-44A2-BCB3-5AD5A134B3DC}
constexpr IID IID_IAudioVolumeLevel{0x7FB7B48F, 0x531D, 0x44A2, {0xBC, 0xB3, 0x5A, 0xD5, 0xA1, 0x34, 0xB3, 0xDC}};
// {A2B1A1D9-4DB3-425D-A2B2-BD335CB3E2E5}
constexpr IID IID_IAudioBass{0xA2B1A1D9, 0x4DB3, 0x425D, {0xA2, 0xB2, 0xBD, 0x33, 0x5C, 0xB3, 0xE2, 0xE5}};
// {0A717812-694E-4907-B74B-BAFA5CFDCA7B}
constexpr IID IID_IAudioTreble{0x0A717812, 0x694E, 0x4907, {0xB7, 0x4B, 0xBA, 0xFA, 0x5C, 0xFD, 0xCA, 0x7B}};
// {DF45AEEA-B74A-4B6B-AFAD-2366B6AA012E}
constexpr IID IID_IAudioMute{0xDF45AEEA, 0xB74A, 0x4B6B, {0xAF, 0xAD, 0x23, 0x66, 0xB6, 0xAA, 0x01, 0x2E}};

struct IPartsList;

struct IPart : IUnknown {
  // The name in task memory, freed by the caller with CoTaskMemFree.
  virtual HRESULT GetName(LPWSTR* ppwstrName) = 0;
  // A control interface of the part; E_NOINTERFACE when the part has no such control.
  virtual HRESULT Activate(DWORD dwClsContext, REFIID refiid, void** ppvObject) = 0;
  // E_NOTFOUND when nothing feeds the part.
  virtual HRESULT EnumPartsIncoming(IPartsList** ppParts) = 0;

 protected:
  ~IPart() = default;
};

struct IPartsList : IUnknown {
  virtual HRESULT GetCount(UINT* pCount) = 0;
  virtual HRESULT GetPart(UINT nIndex, IPart** ppPart) = 0;

 protected:
  ~IPartsList() = default;
};

struct IConnector : IUnknown {
  // The connector on the other device; E_NOTFOUND when nothing is connected.
  virtual HRESULT GetConnectedTo(IConnector** ppConTo) = 0;

 protected:
  ~IConnector() = default;
};

struct IDeviceTopology : IUnknown {
  virtual HRESULT GetConnector(UINT nIndex, IConnector** ppConnector) = 0;

 protected:
  ~IDeviceTopology() = default;
};

// Levels per channel in decibels. E_INVALIDARG for a channel the control lacks or a level
// outside its range.
struct IPerChannelDbLevel : IUnknown {
  virtual HRESULT GetLevelRange(UINT nChannel, float* pfMinLevelDB, float* pfMaxLevelDB, float* pfStepping) = 0;
  virtual HRESULT GetLevel(UINT nChannel, float* pfLevelDB) = 0;
  virtual HRESULT SetLevelUniform(float fLevelDB, LPCGUID pguidEventContext) = 0;

 protected:
  ~IPerChannelDbLevel() = default;
};

struct IAudioVolumeLevel : IPerChannelDbLevel {
 protected:
  ~IAudioVolumeLevel() = default;
};
struct IAudioBass : IPerChannelDbLevel {
 protected:
  ~IAudioBass() = default;
};
struct IAudioTreble : IPerChannelDbLevel {
 protected:
  ~IAudioTreble() = default;
};

struct IAudioMute : IUnknown {
  virtual HRESULT SetMute(BOOL bMuted, LPCGUID pguidEventContext) = 0;
  virtual HRESULT GetMute(BOOL* pbMuted) = 0;

 protected:
  ~IAudioMute() = default;
};
