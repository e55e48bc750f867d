// Property values and property stores.
#pragma once

#include "win/com.h"
#include "win/oleauto.h"

struct PROPVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    ULONG ulVal;
    LPWSTR pwszVal;  // VT_LPWSTR: task memory, freed by PropVariantClear
  };
};
using LPPROPVARIANT = PROPVARIANT*;
using REFPROPVARIANT = const PROPVARIANT&;

inline void PropVariantInit(PROPVARIANT* pvar) { *pvar = PROPVARIANT{}; }
// Frees what the value owns and leaves it VT_EMPTY.
HRESULT PropVariantClear(PROPVARIANT* pvar);

struct PROPERTYKEY {
  GUID fmtid;
  DWORD pid;
};
using REFPROPERTYKEY = const PROPERTYKEY&;

constexpr DWORD STGM_READ = 0x00000000;

// {886D8EEB-8CF2-4446-8D02-CDBA1DBDCF99}
constexpr IID IID_IPropertyStore{0x886D8EEB, 0x8CF2, 0x4446, {0x8D, 0x02, 0xCD, 0xBA, 0x1D, 0xBD, 0xCF, 0x99}};

struct IPropertyStore : IUnknown {
  // A key the store does not hold gives S_OK with VT_EMPTY.
  virtual HRESULT GetValue(REFPROPERTYKEY key, PROPVARIANT* pv) = 0;

 protected:
  ~IPropertyStore() = default;
};
template <>
inline constexpr const IID* platform::kInterfaceId<IPropertyStore> = &IID_IPropertyStore;
