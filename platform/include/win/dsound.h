// DirectSound: device enumeration and the speaker configuration of a device.
#pragma once

#include "win/com.h"

constexpr DWORD DSSPEAKER_HEADPHONE = 1;
constexpr DWORD DSSPEAKER_MONO = 2;
constexpr DWORD DSSPEAKER_QUAD = 3;
constexpr DWORD DSSPEAKER_STEREO = 4;
constexpr DWORD DSSPEAKER_SURROUND = 5;
constexpr DWORD DSSPEAKER_5POINT1 = 6;
constexpr DWORD DSSPEAKER_7POINT1 = 7;
constexpr DWORD DSSPEAKER_CONFIG(DWORD config) { return config & 0xFF; }

constexpr HRESULT DS_OK = S_OK;
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_NOAGGREGATION = CLASS_E_NOAGGREGATION;
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_GENERIC = E_FAIL;

struct IDirectSound : IUnknown {
  virtual HRESULT GetSpeakerConfig(LPDWORD speakerConfig) = 0;
  virtual HRESULT SetSpeakerConfig(DWORD speakerConfig) = 0;

 protected:
  ~IDirectSound() = default;
};
using LPDIRECTSOUND = IDirectSound*;

using LPDSENUMCALLBACKW = BOOL (*)(LPGUID guid, LPCWSTR description, LPCWSTR module, LPVOID context);

// Calls back once for the primary device (no GUID) and then once per playback device, until the
// callback returns FALSE.
HRESULT DirectSoundEnumerateW(LPDSENUMCALLBACKW callback, LPVOID context);
// A null GUID names the primary device.
HRESULT DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* directSound, LPUNKNOWN outer);
