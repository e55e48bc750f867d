// Class ids from their registry text.
#include "win/com.h"

HRESULT CLSIDFromString(LPCWSTR lpsz, CLSID* pclsid) {
  if (pclsid == nullptr) return E_INVALIDARG;
  *pclsid = GUID_NULL;
  if (lpsz == nullptr) return S_OK;
  const std::u16string_view text(lpsz);
  // The bare form is not a class id's text (it would name a program id).
  if (text.size() != 38) return CO_E_CLASSSTRING;
  const auto parsed = platform::GuidFromText(text);
  if (!parsed) return CO_E_CLASSSTRING;
  *pclsid = *parsed;
  return S_OK;
}
