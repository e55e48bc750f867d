// Video for Windows' DIB drawing: a DrawDib handle draws packed DIBs onto a DC, stretching them
// by the nearest pixel. On the machine's 32-bit screen no palette is ever realized.
#pragma once

#include "win/gdi.h"
#include "win/types.h"

using HDRAWDIB = HANDLE;

constexpr UINT DDF_BACKGROUNDPAL = 0x0200;

// Null when the machine refuses DrawDib (the test control DrawDibs::FailOpen).
HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB hdd);
// The number of palette entries that changed: always 0 here.
UINT DrawDibRealize(HDRAWDIB hdd, HDC hdc, BOOL fBackground);
// The source rectangle counts rows from the picture's top. The header is checked as the DIB
// drawing calls check it; one they refuse draws nothing and fails.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst, LPBITMAPINFOHEADER lpbi,
                 LPVOID lpBits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT wFlags);
