/*
 * Expands environment variables in the caller's buffer, which changes only when the result fits.
 */
#include <algorithm>

#include "platform/process/Environment.h"
#include "win/shell.h"

DWORD DoEnvironmentSubstW(LPWSTR pszSrc, UINT cchSrc) {
  const DWORD unchanged = static_cast<DWORD>(MAKELONG(static_cast<WORD>(cchSrc), FALSE));
  if (pszSrc == nullptr) return unchanged;
  size_t length = 0;
  while (length < cchSrc && pszSrc[length] != u'\0') ++length;
  const std::u16string expanded = platform::Environment::Current().Expand(std::u16string_view(pszSrc, length));
  // Equal length is already too long, as the terminator needs a place: 10 characters need a buffer
  // of 11.
  if (expanded.size() >= cchSrc) return unchanged;
  std::copy(expanded.begin(), expanded.end(), pszSrc);
  pszSrc[expanded.size()] = u'\0';
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(expanded.size()), TRUE));
}
