/*
 * Hands each event's dispatch id to the manager and drops its arguments; callers asking for type
 * information or names get none.
 */
#include "speaker/MediaAccess/CIiTunesEvents.h"

#include "speaker/MediaAccess/MediaITPlayer.h"
#include "speaker/device/CvTrace.h"
#include "win/errors.h"

HRESULT CIiTunesEvents::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_INVALIDARG;
  *count = 0;
  return S_OK;
}

HRESULT CIiTunesEvents::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_INVALIDARG;
  *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT CIiTunesEvents::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_BADINDEX; }

HRESULT CIiTunesEvents::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  CvTrace(u"Invoke Event\n");
  if (m_pManager != nullptr) m_pManager->OnEvent(member);
  // The answer is S_OK for every id, with or without a manager, so iTunes sees no failure.
  return S_OK;
}
