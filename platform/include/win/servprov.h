// Services an object offers by service id, beyond its own interfaces.
#pragma once

#include "win/com.h"

// {6D5140C1-7436-11CE-8034-00AA006009FA}
constexpr IID IID_IServiceProvider{0x6D5140C1, 0x7436, 0x11CE, {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};

struct IServiceProvider : IUnknown {
  virtual HRESULT QueryService(REFGUID guidService, REFIID riid, void** ppvObject) = 0;

 protected:
  ~IServiceProvider() = default;
};

template <>
inline constexpr const IID* platform::kInterfaceId<IServiceProvider> = &IID_IServiceProvider;
