/*
 * Converts between UTF-8 and UTF-16, appending to the caller's string in both directions. Decoding
 * checks each sequence against the limits of its lead byte; encoding joins surrogate pairs before
 * it writes bytes. Neither stops at bad input: U+FFFD takes its place, the rest is converted, and
 * false is returned at the end, which leaves the caller to decide whether that is a failure.
 */
#include "platform/text/Utf8.h"

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendUnits(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    // For U+1F600 this leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200
    // give DE00.
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

void AppendBytes(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// For a lead byte: the number of continuation bytes and the range the first of them must lie
// in, which rules out overlong forms, surrogates and values above U+10FFFF. Zero for no lead.
struct Lead {
  int continuations;
  unsigned char low;
  unsigned char high;
};

Lead LeadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  // Must be tested before the E1 to EF range, which contains it and would let surrogates through.
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

bool Utf8::Decode(std::string_view in, std::u16string& out) {
  bool valid = true;
  std::size_t i = 0;
  while (i < in.size()) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    const Lead lead = LeadOf(b);
    // Keeps the payload bits of the lead: mask 0x1F, 0x0F or 0x07 for one, two or three
    // continuations.
    char32_t c = b & (0x3F >> lead.continuations);
    std::size_t j = i + 1;
    int taken = 0;
    for (; taken < lead.continuations && j < in.size(); ++taken, ++j) {
      const auto next = static_cast<unsigned char>(in[j]);
      const unsigned char low = taken == 0 ? lead.low : 0x80;
      const unsigned char high = taken == 0 ? lead.high : 0xBF;
      // The byte that does not fit is not consumed. E2 82 41 gives one U+FFFD, and the next round
      // reads 41 as 'A'.
      if (next < low || next > high) break;
      c = (c << 6) | (next & 0x3F);
    }
    if (lead.continuations == 0 || taken < lead.continuations) {
      out.push_back(kReplacement);
      valid = false;
    } else {
      AppendUnits(out, c);
    }
    i = j;
  }
  return valid;
}

bool Utf8::Encode(std::u16string_view in, std::string& out) {
  bool valid = true;
  for (std::size_t i = 0; i < in.size(); ++i) {
    char32_t c = in[i];
    if (IsHighSurrogate(c) && i + 1 < in.size() && IsLowSurrogate(in[i + 1])) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      c = kReplacement;
      valid = false;
    }
    AppendBytes(out, c);
  }
  return valid;
}

}  // namespace platform
