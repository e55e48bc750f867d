// The framework's mail support: the mail system's library ("MAPI32.DLL"), loaded once for the
// process and kept for its life, and the framework's texts for its failures, which
// AfxMessageBox shows by their ids when the program's own resources lack them.
#pragma once

#include "win/types.h"

constexpr UINT AFX_IDP_FAILED_MAPI_LOAD = 0xF1A0;  // "Unable to load mail system support."
constexpr UINT AFX_IDP_INVALID_MAPI_DLL = 0xF1A1;  // "Mail system DLL is invalid."

struct AFX_MAIL_STATE {
  HINSTANCE m_hInstMail = nullptr;  // the mail library once loaded
};

// The process's mail state.
AFX_MAIL_STATE* AfxGetMailState();

// The framework's own text of one of its ids; null for an id it has no text for.
LPCWSTR AfxFrameworkText(UINT nID);
