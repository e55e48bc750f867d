// Length-prefixed strings and variants.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "win/oleauto.h"

namespace {

// The byte length sits in the four bytes before the characters.
constexpr size_t kPrefix = sizeof(DWORD);

// A BSTR points at its characters, so the address malloc returned lies kPrefix bytes earlier.
BYTE* Block(BSTR text) { return reinterpret_cast<BYTE*>(text) - kPrefix; }

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT len) {
  // Bounds len so that prefix, characters and terminator together still fit in a DWORD.
  if (len > (std::numeric_limits<DWORD>::max() - kPrefix - sizeof(OLECHAR)) / sizeof(OLECHAR)) return nullptr;
  const DWORD bytes = static_cast<DWORD>(len * sizeof(OLECHAR));
  // Three characters take 4 + 6 + 2 = 12 bytes; the prefix stores 6, leaving out the terminator.
  auto* block = static_cast<BYTE*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &bytes, kPrefix);
  auto* text = reinterpret_cast<BSTR>(block + kPrefix);
  // With a null strIn the characters stay unset for the caller to fill in; only the terminator is
  // written.
  if (strIn != nullptr) std::memcpy(text, strIn, bytes);
  text[len] = 0;
  return text;
}

BSTR SysAllocString(LPCOLESTR psz) {
  if (psz == nullptr) return nullptr;
  UINT length = 0;
  while (psz[length] != 0) ++length;
  return SysAllocStringLen(psz, length);
}

void SysFreeString(BSTR bstrString) {
  if (bstrString != nullptr) std::free(Block(bstrString));
}

UINT SysStringByteLen(BSTR bstr) {
  if (bstr == nullptr) return 0;
  DWORD bytes = 0;
  std::memcpy(&bytes, Block(bstr), kPrefix);
  return bytes;
}

// The length comes from the prefix, so zeros inside the string are counted, and a null string has
// length 0.
UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / sizeof(OLECHAR); }

void VariantInit(VARIANT* pvarg) {
  if (pvarg != nullptr) *pvarg = VARIANT{};
}

HRESULT VariantClear(VARIANT* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  switch (pvarg->vt) {
    case VT_BSTR:
      SysFreeString(pvarg->bstrVal);
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      if (pvarg->punkVal != nullptr) pvarg->punkVal->Release();
      break;
    default:
      break;
  }
  // Resetting the value means that a second clear finds nothing to release.
  VariantInit(pvarg);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc) {
  if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  VARIANT copy = *pvargSrc;
  if (copy.vt == VT_BSTR && copy.bstrVal != nullptr) {
    // Copying by stored length keeps embedded zeros.
    copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
    if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
  } else if ((copy.vt == VT_UNKNOWN || copy.vt == VT_DISPATCH) && copy.punkVal != nullptr) {
    copy.punkVal->AddRef();
  }
  // The destination is cleared only once the copy owns its string or reference, so running out of
  // memory leaves it unchanged.
  VariantClear(pvargDest);
  *pvargDest = copy;
  return S_OK;
}
