/*
 * Holds a code with its value and converts the pair to and from the forms it travels in. The text
 * writers append to the caller's string and WriteBinary to the caller's packet, so several fields
 * can be written one after another into the same buffer. Parse reads back what WriteText wrote,
 * once the terminator is removed.
 */
#include "registration/kit/Field.h"

#include <algorithm>

#include "registration/kit/Conversions.h"

Field::Field() : code_(FourCharCode::Zero()) {}

Field::Field(const FourCharCode& code, std::u16string_view value) : code_(code), value_(value) {}

void Field::Set(const FourCharCode& code, const char16_t* text) {
  Set(code, text != nullptr ? std::u16string_view(text) : std::u16string_view());
}

void Field::Set(const FourCharCode& code, std::u16string_view text) {
  code_ = code;
  value_ = text;
}

std::size_t Field::CopyValueBytes(BYTE* buffer, std::size_t maxBytes) const {
  if (buffer == nullptr) return 0;
  // Halving rounds down, so an odd limit never splits a unit: 7 bytes hold 3 units and the result
  // is 6.
  const std::size_t units = std::min(value_.size(), maxBytes / 2);
  for (std::size_t i = 0; i < units; ++i) {
    buffer[2 * i] = static_cast<BYTE>(value_[i] & 0xFF);
    buffer[2 * i + 1] = static_cast<BYTE>(value_[i] >> 8);
  }
  return units * 2;
}

std::size_t Field::CopyValue(WCHAR* buffer, std::size_t size) const {
  if (buffer == nullptr || size == 0) return 0;
  // copy adds no terminator, hence the reserved place: "Anna" into a size of 3 gives "An", a
  // terminator and the result 2.
  const std::size_t copied = value_.copy(buffer, size - 1);
  buffer[copied] = u'\0';
  return copied;
}

void Field::AppendCode(std::u16string& out) const {
  // All four characters go out, NULs included, which keeps the colon at index 4 where Parse
  // expects it.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char16_t>(code_.At(i)));
}

void Field::WriteText(std::u16string& out, char16_t terminator) const {
  AppendCode(out);
  out.push_back(u':');
  out += value_;
  out.push_back(terminator);
}

void Field::WriteValue(std::u16string& out) const {
  out += value_;
  out.push_back(u'\t');
}

void Field::WriteCode(std::u16string& out) const {
  AppendCode(out);
  out.push_back(u'\t');
}

void Field::WriteBinary(std::vector<BYTE>& packet) const {
  BYTE code[4];
  code_.CopyBytes(code);
  packet.insert(packet.end(), code, code + 4);
  packet.push_back(':');
  for (char byte : WideToUtf8Dup(value_.c_str())) packet.push_back(static_cast<BYTE>(byte));
  packet.push_back(0);
}

bool Field::Parse(std::u16string_view text) {
  // Checked before anything is assigned, so a refused text changes nothing. "FNAM:" passes with an
  // empty value, and later colons belong to the value.
  if (text.size() < 5 || text[4] != u':') return false;
  code_ = FourCharCode(text.substr(0, 4));
  value_ = text.substr(5);
  return true;
}
