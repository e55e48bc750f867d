/*
 * Brings an object to its running state; one without IRunnableObject has no such state to enter,
 * which counts as success.
 */
#include "win/ole2.h"

HRESULT OleRun(LPUNKNOWN pUnknown) {
  if (pUnknown == nullptr) return E_INVALIDARG;
  IRunnableObject* runnable = nullptr;
  if (FAILED(pUnknown->QueryInterface(IID_IRunnableObject, reinterpret_cast<void**>(&runnable))) || runnable == nullptr)
    return S_OK;
  const HRESULT hr = runnable->IsRunning() ? S_OK : runnable->Run(nullptr);
  runnable->Release();
  return hr;
}
