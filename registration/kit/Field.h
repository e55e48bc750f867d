// One registration value named by a four-character code, with its text form ("FNAM:Ann" and a
// terminator) and its byte form (code, ':', UTF-8 value, NUL).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "registration/kit/FourCharCode.h"
#include "win/types.h"

class Field {
 public:
  // Code of four NUL bytes, empty value.
  Field();
  Field(const FourCharCode& code, std::u16string_view value);

  // A null text gives an empty value.
  void Set(const FourCharCode& code, const char16_t* text);
  void Set(const FourCharCode& code, std::u16string_view text);
  void SetValue(std::u16string_view text) { value_ = text; }

  const FourCharCode& GetCode() const { return code_; }
  const std::u16string& GetValue() const { return value_; }

  // The value's UTF-16 units in little-endian order, whole characters only, at most maxBytes
  // bytes, no terminator; returns the bytes written.
  std::size_t CopyValueBytes(BYTE* buffer, std::size_t maxBytes) const;
  // At most size - 1 characters and a terminator; returns the characters copied (0 and nothing
  // written when size is 0).
  std::size_t CopyValue(WCHAR* buffer, std::size_t size) const;

  // The four code characters, ':', the value and the terminator.
  void WriteText(std::u16string& out, char16_t terminator = u'\t') const;
  void WriteValue(std::u16string& out) const;
  void WriteCode(std::u16string& out) const;
  void WriteBinary(std::vector<BYTE>& packet) const;

  // Reads the text form (without terminator): a colon at index 4 is required; any other text
  // leaves the field as it is (false).
  bool Parse(std::u16string_view text);

 private:
  void AppendCode(std::u16string& out) const;

  FourCharCode code_;
  std::u16string value_;
};
