// The bytes of a resource of the test program, for the reader tests.
#pragma once

#include <span>
#include <vector>

#include "win/resources.h"

namespace platform::test {

inline std::span<const BYTE> ResourceData(LPCWSTR name, LPCWSTR type, HMODULE module = nullptr) {
  HRSRC found = FindResourceW(module, name, type);
  if (found == nullptr) return {};
  return {static_cast<const BYTE*>(LockResource(LoadResource(module, found))), SizeofResource(module, found)};
}

inline std::vector<BYTE> Utf16Bytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}

// Every shorter prefix and every single-byte corruption of valid data: a reader must either
// accept it or refuse it, never read outside it (the sanitizers watch).
template <class Reader>
void ExpectNoOverreads(std::span<const BYTE> valid, Reader read) {
  for (size_t n = 0; n < valid.size(); ++n) {
    std::vector<BYTE> prefix(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(n));
    read(std::span<const BYTE>(prefix));
  }
  for (size_t i = 0; i < valid.size(); ++i) {
    for (BYTE value : {BYTE{0x00}, BYTE{0x7F}, BYTE{0xFF}}) {
      std::vector<BYTE> copy(valid.begin(), valid.end());
      copy[i] = value;
      read(std::span<const BYTE>(copy));
    }
  }
}

}  // namespace platform::test
