// The line format the kit's Python checks speak with their probes: bytes as lower-case hex pairs,
// "-" standing for no bytes at all.
#pragma once

#include <cstdio>
#include <string>

namespace probe {

inline std::string BytesFromHex(const std::string& hex) {
  std::string bytes;
  if (hex == "-") return bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

inline std::string HexOf(const std::string& bytes) {
  if (bytes.empty()) return "-";
  std::string hex;
  char pair[3];
  for (unsigned char b : bytes) {
    std::snprintf(pair, sizeof(pair), "%02x", b);
    hex += pair;
  }
  return hex;
}

}  // namespace probe
