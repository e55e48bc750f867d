/*
 * Converts GUIDs between the struct, its hexadecimal text and a 16-byte array. Text shows the
 * first three fields as numbers, highest digit first, while the byte array stores them lowest byte
 * first, so the two orders differ in the first eight bytes and agree in the last eight.
 * StringFromGUID2 wraps GuidToText, adding braces and a terminator.
 */
#include "win/guid.h"

#include "win/byteorder.h"

namespace platform {
namespace {

void AppendHex(std::u16string& out, unsigned long long value, int digits, bool upperCase) {
  const char* hex = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  // For 4 digits the shifts are 12, 8, 4 and 0, so leading zeros are kept and higher bits are
  // dropped.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(static_cast<char16_t>(hex[(value >> shift) & 0xF]));
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

std::u16string GuidToText(REFGUID guid, bool upperCase) {
  std::u16string out;
  out.reserve(36);
  AppendHex(out, guid.Data1, 8, upperCase);
  out.push_back(u'-');
  AppendHex(out, guid.Data2, 4, upperCase);
  out.push_back(u'-');
  AppendHex(out, guid.Data3, 4, upperCase);
  out.push_back(u'-');
  for (int i = 0; i < 8; ++i) {
    // Data4 prints as two groups, 2 bytes and then 6, which puts the last dash at index 23.
    if (i == 2) out.push_back(u'-');
    AppendHex(out, guid.Data4[i], 2, upperCase);
  }
  return out;
}

std::optional<GUID> GuidFromText(std::u16string_view text) {
  if (text.size() == 38) {
    if (text.front() != u'{' || text.back() != u'}') return std::nullopt;
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return std::nullopt;
  BYTE bytes[16];
  int nibbles = 0;
  unsigned value = 0;
  int byteIndex = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Dashes are accepted at these four places and nowhere else, which leaves 32 hex digits:
    // exactly enough to fill bytes.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != u'-') return std::nullopt;
      continue;
    }
    int v = HexValue(text[i]);
    if (v < 0) return std::nullopt;
    value = (value << 4) | static_cast<unsigned>(v);
    if (++nibbles == 2) {
      bytes[byteIndex++] = static_cast<BYTE>(value);
      nibbles = 0;
      value = 0;
    }
  }
  // The text is in reading order; the first three fields are numbers.
  GUID g{};
  // Text starting "12345678" gives bytes 12 34 56 78 and so Data1 0x12345678, whatever the host's
  // byte order.
  g.Data1 = (static_cast<DWORD>(bytes[0]) << 24) | (static_cast<DWORD>(bytes[1]) << 16) | (static_cast<DWORD>(bytes[2]) << 8) | bytes[3];
  g.Data2 = static_cast<WORD>((bytes[4] << 8) | bytes[5]);
  g.Data3 = static_cast<WORD>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
  return g;
}

void GuidToBytes(REFGUID guid, BYTE out[16]) {
  PutLittleEndian(&out[0], guid.Data1);
  PutLittleEndian(&out[4], guid.Data2);
  PutLittleEndian(&out[6], guid.Data3);
  for (int i = 0; i < 8; ++i) out[8 + i] = guid.Data4[i];
}

GUID GuidFromBytes(const BYTE in[16]) {
  GUID g{};
  g.Data1 = GetLittleEndian<DWORD>(&in[0]);
  g.Data2 = GetLittleEndian<WORD>(&in[4]);
  g.Data3 = GetLittleEndian<WORD>(&in[6]);
  for (int i = 0; i < 8; ++i) g.Data4[i] = in[8 + i];
  return g;
}

}  // namespace platform

int StringFromGUID2(REFGUID guid, LPWSTR buffer, int cchMax) {
  constexpr int kLength = 39;  // braces, 36 characters and the terminator
  // A short buffer is left untouched. On success the count returned includes the terminator.
  if (buffer == nullptr || cchMax < kLength) return 0;
  std::u16string text = u"{" + platform::GuidToText(guid, true) + u"}";
  for (size_t i = 0; i < text.size(); ++i) buffer[i] = text[i];
  buffer[text.size()] = u'\0';
  return kLength;
}
