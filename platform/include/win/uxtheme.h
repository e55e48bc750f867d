// Visual styles (uxtheme.dll). Programs reach SetWindowTheme through LoadLibraryW and
// GetProcAddress, since older systems lack the library.
#pragma once

#include "win/types.h"

// Empty application and id lists ("", "") draw the window without visual styles; two nulls give
// it its theme back.
HRESULT SetWindowTheme(HWND hwnd, LPCWSTR pszSubAppName, LPCWSTR pszSubIdList);
