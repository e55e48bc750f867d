// Vistrel's player object as far as its manager uses it: the class, and the interface whose two
// methods the manager calls by their place in its table (slots 9 and 10, after the three of
// IUnknown and six the manager never calls). Strings cross as the addresses of BSTRs.
#pragma once

#include "win/com.h"
#include "win/comdef.h"
#include "win/oleauto.h"

// {6B365A86-AD02-4314-A4AA-F088EDCEDAA1}
constexpr CLSID CLSID_VistrelPlayer{0x6B365A86, 0xAD02, 0x4314, {0xA4, 0xAA, 0xF0, 0x88, 0xED, 0xCE, 0xDA, 0xA1}};
// {49996E85-93CD-49F5-9564-669DFDCDE6A2}
constexpr IID IID_IVistrelPlayer{0x49996E85, 0x93CD, 0x49F5, {0x95, 0x64, 0x66, 0x9D, 0xFD, 0xCD, 0xE6, 0xA2}};

struct IVistrelPlayer : IUnknown {
  // Slots 3 to 8: held places only.
  virtual HRESULT Unused3() = 0;
  virtual HRESULT Unused4() = 0;
  virtual HRESULT Unused5() = 0;
  virtual HRESULT Unused6() = 0;
  virtual HRESULT Unused7() = 0;
  virtual HRESULT Unused8() = 0;
  // Slot 9: the class name of the window that Vistrel is to send its messages to.
  virtual HRESULT raw_SetNotifyClass(BSTR* className) = 0;
  // Slot 10: the text of the named property, stored at `value` (which must hold no string).
  virtual HRESULT raw_GetProperty(BSTR* name, BSTR* value) = 0;

  // Slot 9 in the raising call form: a failure is thrown as _com_error.
  HRESULT SetNotifyClass(BSTR* className) {
    const HRESULT hr = raw_SetNotifyClass(className);
    if (FAILED(hr)) _com_issue_errorex(hr, this, IID_IVistrelPlayer);
    return hr;
  }

 protected:
  ~IVistrelPlayer() = default;
};
template <>
inline constexpr const IID* platform::kInterfaceId<IVistrelPlayer> = &IID_IVistrelPlayer;
