// Core Audio: the master volume of an endpoint.
#pragma once

#include "win/com.h"

// {5CDF2C82-841E-4546-9722-0CF74078229A}
constexpr IID IID_IAudioEndpointVolume{0x5CDF2C82, 0x841E, 0x4546, {0x97, 0x22, 0x0C, 0xF7, 0x40, 0x78, 0x22, 0x9A}};

struct IAudioEndpointVolume : IUnknown {
  // E_INVALIDARG outside 0..1.
  virtual HRESULT SetMasterVolumeLevelScalar(float fLevel, LPCGUID pguidEventContext) = 0;
  virtual HRESULT GetMasterVolumeLevelScalar(float* pfLevel) = 0;

 protected:
  ~IAudioEndpointVolume() = default;
};
