// The four 8-bit characters that name fields, string-table sections and record types.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "registration/kit/CodeBytes.h"
#include "win/types.h"

class HgStrStream;

class FourCharCode {
 public:
  // "????".
  constexpr FourCharCode() : bytes_{'?', '?', '?', '?'} {}
  // The low byte of each of the first four characters; a shorter text leaves NUL bytes.
  constexpr explicit FourCharCode(std::u16string_view text) : bytes_(LowBytesOf<4>(text, false)) {}
  // The first four bytes; a shorter text leaves NUL bytes.
  constexpr explicit FourCharCode(std::string_view text) : bytes_(LowBytesOf<4>(text, false)) {}
  // The four bytes of a 32-bit value in little-endian order (as they lie in memory).
  static FourCharCode FromValue(DWORD value);
  // Four NUL bytes: the code of a field made without arguments.
  static FourCharCode Zero();
  // Skips white space, then takes the next four characters whatever they are.
  static FourCharCode Read(HgStrStream& stream);

  bool operator==(const FourCharCode& other) const = default;

  // The code as text: its characters up to the first NUL byte.
  std::u16string Text() const;
  // Writes the text form with its terminator into a buffer of at least five characters.
  void GetText(WCHAR* buffer) const;
  void CopyBytes(BYTE* out) const;
  BYTE At(int index) const { return bytes_[static_cast<size_t>(index & 3)]; }

 private:
  std::array<BYTE, 4> bytes_;
};
