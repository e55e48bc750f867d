// Texts and data the program carries as resources of its own module.
#pragma once

#include "registration/kit/LangCode.h"
#include "win/types.h"

// Copies line n (from 1; lines end at line feeds) of string resource id into buffer, at most
// size - 1 characters and a terminator; a string of fewer lines gives its last line. A missing
// string shows "GetCStringInd is missing resources" and gives an empty text.
LPWSTR GetCStringInd(LPWSTR buffer, int size, UINT id, int n);

// The resource of the type named name + the language's text ("PAGESPTB"), else name + its first
// two letters ("PAGESPT"), else name + "EN"; null when none exists. Names match without regard
// to case.
HRSRC FindLocalizedResource(LPCWSTR name, LPCWSTR type, const LangCode& language);
