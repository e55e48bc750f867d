// Hosting controls in windows, in the shape of the classic template library's: a window of the
// class "AtlAxWin80" owns a host object, which creates a control in-process and passes on to it
// the site its own user gave it (through the control's IObjectWithSite). Destroying the window
// releases the control and the host. Only the creating program reaches a host through its window.
//
//   AtlAxWinInit();
//   HWND window = CreateWindowExW(0, u"AtlAxWin80", nullptr, WS_CHILD | WS_VISIBLE, ...parent...);
//   CComPtr<IUnknown> host;
//   AtlAxGetHost(window, &host);  // then IObjectWithSite::SetSite, IAxWinHostWindow::CreateControl
#pragma once

#include "atl/atlbase.h"
#include "win/ocidl.h"
#include "win/user.h"

struct IDocHostUIHandlerDispatch;

// {B6EA2050-048A-11D1-82B9-00C04FB9942E}
constexpr IID IID_IAxWinHostWindow{0xB6EA2050, 0x048A, 0x11D1, {0x82, 0xB9, 0x00, 0xC0, 0x4F, 0xB9, 0x94, 0x2E}};

struct IAxWinHostWindow : IUnknown {
  // The control of the class `lpTricsData` names in registry text ("{...}"), made in-process in
  // `hWnd`, replacing the host's control; `pStream` (its initial state) is not read.
  // CO_E_CLASSSTRING for other text, the creation's error when it cannot be made.
  virtual HRESULT CreateControl(LPCOLESTR lpTricsData, HWND hWnd, IStream* pStream) = 0;
  // CreateControl that also gives the control's IUnknown; advising a sink of it is not offered
  // (E_NOTIMPL with `punkAdvise`).
  virtual HRESULT CreateControlEx(LPCOLESTR lpTricsData, HWND hWnd, IStream* pStream, IUnknown** ppUnk,
                                  REFIID riidAdvise, IUnknown* punkAdvise) = 0;
  // Hosts a control made elsewhere, as CreateControl hosts its own.
  virtual HRESULT AttachControl(IUnknown* pUnkControl, HWND hWnd) = 0;
  // The hosted control's interface; E_NOINTERFACE without a control.
  virtual HRESULT QueryControl(REFIID riid, void** ppvObject) = 0;
  virtual HRESULT SetExternalDispatch(IDispatch* pDisp) = 0;  // E_NOTIMPL
  virtual HRESULT SetExternalUIHandler(IDocHostUIHandlerDispatch* pDisp) = 0;  // E_NOTIMPL

 protected:
  ~IAxWinHostWindow() = default;
};

template <>
inline constexpr const IID* platform::kInterfaceId<IAxWinHostWindow> = &IID_IAxWinHostWindow;

// Registers the host window classes "AtlAxWin80" and "AtlAxWinLic80" in the program's module
// where they are missing (so again after they were unregistered). FALSE when that fails.
BOOL AtlAxWinInit();
// A reference to the host object of a host window of this program; E_FAIL for any other window.
HRESULT AtlAxGetHost(HWND h, IUnknown** pp);
// A reference to the control a host window hosts; E_FAIL without one.
HRESULT AtlAxGetControl(HWND h, IUnknown** pp);
