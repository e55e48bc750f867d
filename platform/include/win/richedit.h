// Rich edit controls: the class names AfxInitRichEdit2 registers and their own messages.
#pragma once

#include "win/user.h"

#define RICHEDIT_CLASSW u"RichEdit20W"
#define RICHEDIT_CLASSA u"RichEdit20A"

struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;
};

constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;

// Which notifications a rich edit sends (EM_SETEVENTMASK); none by default.
constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
